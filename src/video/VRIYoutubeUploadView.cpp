/*
 * Lays out a form of fixed size by hand and passes its buttons on to the delegate. Positions are
 * counted from the bottom and converted by trYtFlip. The account comes from a callback, asked
 * during construction and at each showView, and placeAccount arranges the logo, name and "Sign
 * out" to match. Upload and Cancel call the delegate first and empty the boxes afterwards, so a
 * delegate has to read the values during the call. An event filter gives Return and Escape their
 * own meaning in the text boxes.
 */
#include "video/VRIYoutubeUploadView.h"

#include "foundation/TRStrings.h"
#include "video/VRIYoutubeViewProtocol.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace {

constexpr int trYtMargin = 10;

QString trYtText(const char* key)
{
    return TRStrings::text(QStringLiteral("recordingModuleStrings"), QString::fromLatin1(key));
}

// The layout counts from the bottom of the form; Qt counts from the top.
QRect trYtFlip(int x, int y, int w, int h)
{
    // The title box has y 231 and height 40, so its top is 316 - 231 - 40 = 45.
    return QRect(x, VRIYoutubeUploadView::formHeight - y - h, w, h);
}

QLabel* trYtCaption(QWidget* parent, const QRect& frame, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(frame);
    QFont font = label->font();
    // Pixels, not points, so the text keeps its proportion to the fixed frames whatever the font
    // DPI.
    font.setPixelSize(15);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(103, 103, 103); background: transparent;"));
    return label;
}

} // namespace

VRIYoutubeUploadView::VRIYoutubeUploadView(std::function<std::optional<QString>()> signedInName, QWidget* parent)
    : QFrame(parent)
    , m_signedInName(std::move(signedInName))
{
    setObjectName(QStringLiteral("youtubeUploadView"));
    resize(formWidth, formHeight);
    // A child hidden explicitly stays hidden when its parent is shown; the form waits for
    // showView.
    hide();
    initComponents();
}

void VRIYoutubeUploadView::initComponents()
{
    const int W = formWidth;
    const int H = formHeight;
    const int m = trYtMargin;
    m_logo = new QLabel(QStringLiteral("YouTube"), this);
    m_logo->setObjectName(QStringLiteral("yt_logo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setStyleSheet(QStringLiteral("color: white; background: rgb(230, 33, 23); border-radius: 6px; font-weight: bold;"));

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleView"));
    m_title->setGeometry(trYtFlip(m, H - 85, W - 2 * m, 40));
    m_title->setPlaceholderText(trYtText("VRIYTTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    m_title->setFont(titleFont);

    // 316 - 85 - 10 - 120 = 101, which flips to a top of 95, ten below the title box that ends at
    // 85.
    const int descY = H - 85 - m - 120;
    m_desc = new QPlainTextEdit(this);
    m_desc->setObjectName(QStringLiteral("descView"));
    m_desc->setGeometry(trYtFlip(m, descY, W - 2 * m, 120));
    m_desc->setPlaceholderText(trYtText("VRIYTDescription"));
    QFont descFont = m_desc->font();
    descFont.setPixelSize(16);
    m_desc->setFont(descFont);
    // The filter sees a key before the box does, so it can replace the box's own handling.
    m_desc->installEventFilter(this);
    m_title->installEventFilter(this);

    m_upload = new QPushButton(trYtText("VRIYTUpload"), this);
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    m_upload->setGeometry(trYtFlip(m / 2 + W / 2 - 8, 2, 100, 36));
    m_upload->setDefault(true);
    connect(m_upload, &QPushButton::clicked, this, [this] { uploadAction(); });
    m_cancel = new QPushButton(trYtText("VRIYTCancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setGeometry(trYtFlip(m / 2 + W / 2 - 8 - m / 2 - 100 + 10, 4, 100, 32));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancelAction(); });

    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_privacy = new QComboBox(this);
    m_privacy->setObjectName(QStringLiteral("privacyPopupView"));
    m_privacy->setGeometry(trYtFlip(10, 50, 120, 24));
    // The order of the items matters: getPrivacyString chooses by index, so a moved or added item
    // needs the same change in its table.
    m_privacy->addItem(russian ? QStringLiteral("Открытый доступ") : QStringLiteral("public"), QStringLiteral("public"));
    m_privacy->addItem(russian ? QStringLiteral("Доступ по ссылке") : QStringLiteral("unlisted"), QStringLiteral("unlisted"));
    m_privacy->addItem(russian ? QStringLiteral("Ограниченный доступ") : QStringLiteral("private"), QStringLiteral("private"));
    m_privacy->setCurrentIndex(0);
    // The 22 counts upwards: the caption's top is at 220, the combo box's at 242.
    m_privacyLabel = trYtCaption(this, trYtFlip(13, 50 + 22, 100, 24), trYtText("VRIYTPrivacy"));
    m_tagsLabel = trYtCaption(this, trYtFlip(142, 50 + 22, 100, 24), trYtText("VRIYTTags"));

    m_tags = new QLineEdit(this);
    m_tags->setObjectName(QStringLiteral("tagsView"));
    m_tags->setGeometry(trYtFlip(140, 50, 180, 24));
    // Return in the tags box only leaves it; it does not upload.
    connect(m_tags, &QLineEdit::returnPressed, m_tags, [this] { m_tags->clearFocus(); });
    m_tags->installEventFilter(this);

    m_signOut = new QPushButton(QStringLiteral("Sign out"), this);
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    m_signOut->setGeometry(trYtFlip(W - 105, H - 40, 100, 30));
    connect(m_signOut, &QPushButton::clicked, this, [this] { signOut(); });
    m_username = new QLabel(this);
    m_username->setObjectName(QStringLiteral("usernameField"));
    m_username->setGeometry(trYtFlip(W - 105 - 120, H - 45, 120, 30));
    m_username->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont nameFont = m_username->font();
    nameFont.setPixelSize(12);
    m_username->setFont(nameFont);
    setTabOrder(m_title, m_desc);
    // Has to come last, as it uses the logo, the name label and the sign-out button made above. It
    // also calls the account callback, which must be usable already.
    placeAccount(isSignedIn());
}

QRect VRIYoutubeUploadView::rectForLogo(bool signedIn) const
{
    // Signed out, the logo is centred at x 125. Signed in, it moves to 13 and ends at 94, clear of
    // the name label that begins at 105.
    return trYtFlip(signedIn ? 13 : formWidth / 2 - 40, formHeight - 40, 81, 32);
}

void VRIYoutubeUploadView::placeAccount(bool signedIn)
{
    m_logo->setGeometry(rectForLogo(signedIn));
    m_username->setText(signedIn ? youtubeName() : QString());
    m_username->setVisible(signedIn);
    m_signOut->setVisible(signedIn);
    update();
}

bool VRIYoutubeUploadView::isSignedIn() const
{
    // Only the presence of a value counts, so an account with an empty name is still signed in.
    // The first test matters because calling an empty std::function throws.
    return m_signedInName && m_signedInName().has_value();
}

QString VRIYoutubeUploadView::youtubeName() const
{
    const auto name = m_signedInName ? m_signedInName() : std::nullopt;
    return name.value_or(QString());
}

void VRIYoutubeUploadView::showView()
{
    // The account may have changed since the last showing, so it is asked again before the form
    // appears.
    placeAccount(isSignedIn());
    show();
    // Brings the form above siblings that the viewer created after it.
    raise();
    m_title->setFocus(Qt::OtherFocusReason);
}

void VRIYoutubeUploadView::setTitle(const QString& title)
{
    m_title->setText(title);
}

QString VRIYoutubeUploadView::getTitleString() const
{
    return m_title->text();
}

QString VRIYoutubeUploadView::getDescriptionString() const
{
    return m_desc->toPlainText();
}

QString VRIYoutubeUploadView::getTagsString() const
{
    return m_tags->text();
}

QString VRIYoutubeUploadView::getPrivacyString() const
{
    static const char* const values[] = {"public", "unlisted", "private"};
    // The index is -1 when nothing is selected; that or an index past the table gives the first
    // value.
    const int index = m_privacy->currentIndex();
    return QString::fromLatin1(values[index >= 0 && index < 3 ? index : 0]);
}

void VRIYoutubeUploadView::refreshAllInputs()
{
    // The privacy choice is left as it is, so it carries over to the next upload.
    m_tags->clear();
    m_title->clear();
    m_desc->clear();
}

void VRIYoutubeUploadView::uploadAction()
{
    if (m_delegate)
        m_delegate->uploadButtonPressed();
    // After the delegate's call, since the delegate reads the boxes; the other way round it would
    // get empty strings.
    refreshAllInputs();
}

void VRIYoutubeUploadView::cancelAction()
{
    if (m_delegate)
        m_delegate->cancelButtonPressed();
    // The emptied title also lets the next showing fill in the movie's title again.
    refreshAllInputs();
}

void VRIYoutubeUploadView::signOut()
{
    if (m_delegate)
        m_delegate->signoutButtonPressed();
    // Switches to the signed-out look at once without asking the callback; the next showView asks
    // it again.
    placeAccount(false);
}

bool VRIYoutubeUploadView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_title) {
            // Return in the title goes on to the description.
            m_desc->setFocus(Qt::TabFocusReason);
            // True ends the event here, so the box does not handle the key as well.
            return true;
        }
        if (enter && watched == m_desc) {
            // Return adds a new last line, wherever the insertion point was.
            QTextCursor cursor = m_desc->textCursor();
            // Moving without keeping the anchor drops the selection, so selected text is not
            // replaced by the line break.
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("\n"));
            // textCursor returns a copy; the box's own insertion point moves only when the cursor
            // is set back.
            m_desc->setTextCursor(cursor);
            return true;
        }
        if (enter && watched == m_tags) {
            m_tags->clearFocus();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Goes the same way as the Cancel button, so Escape in a text box empties the form
            // too.
            cancelAction();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void VRIYoutubeUploadView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing and inside the widget. The fill comes before the outline, or it would cover the
    // line's inner half.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.fillPath(path, Qt::white);
    painter.setPen(Qt::gray);
    painter.drawPath(path);
    const QRect button = m_upload->geometry();
    // A separator one pixel high, placed from the Upload button's geometry so that it follows the
    // button: with the button's top at 278 it lies at y 273.
    painter.fillRect(QRect(10, button.top() - 4 - 1, width() - 20, 1), QColor(233, 233, 233));
}

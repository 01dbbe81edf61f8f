/*
 * Keeps a name and a URL, rebuilds the label's rich text after each setter, and hands the URL to
 * the opener on a left click anywhere on the label.
 */
#include "shell/TRAnchorTextField.h"

#include <QMouseEvent>

TRAnchorTextField::TRAnchorTextField(Opener opener, QWidget* parent)
    : QLabel(parent)
    , m_opener(std::move(opener))
{
    setTextFormat(Qt::RichText);
    // The markup holds no anchor, so QLabel has no link to activate; mouseReleaseEvent does the
    // opening.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
}

void TRAnchorTextField::setStringValue(const QString& name)
{
    m_name = name;
    updateLink();
}

void TRAnchorTextField::setUrl(const QUrl& url)
{
    m_url = url;
    updateLink();
}

void TRAnchorTextField::setShowLink(bool show)
{
    m_showLink = show;
    updateLink();
}

void TRAnchorTextField::setLinkCharactersCount(unsigned count)
{
    m_linkCharactersCount = count;
    updateLink();
}

QString TRAnchorTextField::linkText(const QUrl& url, unsigned count)
{
    QString text = url.toString();
    const qsizetype separator = text.indexOf(QLatin1String("://"));
    if (separator >= 0)
        text = text.mid(separator + 3);
    else if (!url.scheme().isEmpty())
        text = text.mid(url.scheme().size() + 1);
    if (count != 0)
        text = text.left(count);
    return text;
}

QString TRAnchorTextField::displayedText() const
{
    if (!m_showLink)
        return m_name;
    return m_name + QStringLiteral(": ") + linkText(m_url, m_linkCharactersCount);
}

void TRAnchorTextField::updateLink()
{
    // With an empty name the previous text stays, so a URL set first appears once the name is set.
    if (m_name.isEmpty())
        return;
    const QString link
        = QStringLiteral("<span style=\"font-size:13px; color:#0000ff; text-decoration:underline;\">%1</span>");
    if (!m_showLink) {
        setText(link.arg(m_name.toHtmlEscaped()));
        return;
    }
    // Name and address are escaped because the label parses its text as HTML.
    setText(QStringLiteral("<span style=\"font-size:13px; font-weight:bold; color:#333333;\">%1: </span>")
                .arg(m_name.toHtmlEscaped())
            + link.arg(linkText(m_url, m_linkCharactersCount).toHtmlEscaped()));
}

void TRAnchorTextField::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_url.isValid() || m_url.isEmpty() || !m_opener)
        return;
    // The opener runs first, even when no callback is set.
    if (m_opener(m_url) && m_pressed)
        m_pressed();
}

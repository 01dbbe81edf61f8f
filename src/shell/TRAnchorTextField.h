#pragma once

#include <QLabel>
#include <QUrl>

#include <functional>

// A label that shows a link and opens it when clicked: "Email: support@…" or only its name.
// The click opens the URL through the opener given; only when that worked is onPressed called.
class TRAnchorTextField : public QLabel {
    Q_OBJECT
public:
    using Opener = std::function<bool(const QUrl& url)>;

    explicit TRAnchorTextField(Opener opener, QWidget* parent = nullptr);

    void setStringValue(const QString& name);
    QString name() const { return m_name; }
    void setUrl(const QUrl& url);
    QUrl url() const { return m_url; }
    void setShowLink(bool show);
    bool showLink() const { return m_showLink; }
    // 0: no limit.
    void setLinkCharactersCount(unsigned count);
    unsigned linkCharactersCount() const { return m_linkCharactersCount; }
    void setOnPressed(std::function<void()> pressed) { m_pressed = std::move(pressed); }

    // The address as the field shows it: without its scheme and "://" (or ":"), cut to `count`
    // characters unless that is 0.
    static QString linkText(const QUrl& url, unsigned count);
    // What the field shows: the name, or the name, ": " and the link text.
    QString displayedText() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateLink();

    Opener m_opener;
    std::function<void()> m_pressed;
    QString m_name;
    QUrl m_url;
    bool m_showLink = false;
    unsigned m_linkCharactersCount = 0;
};

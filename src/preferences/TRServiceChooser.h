#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class TRServiceLine;

// The column of upload services beside the accounts pane's pages: one row per service 0 to 10 and
// one for the synced folder (13) under them, the row of the page shown marked, a dot on each
// configured service, and the default service's row at the top with a caption under its title.
// Fixed dark colours in both appearances.
class TRServiceChooser : public QWidget {
public:
    static constexpr int rowHeight = 37;
    static constexpr int rowCount = 12;
    // The height of the rows of the numbered services 0 to 10, which the pages' frames match.
    static constexpr int numberedRowsHeight = rowHeight * 11;

    // change: the service the user clicked (also the one already selected).
    TRServiceChooser(int width, std::function<int()> defaultService, std::function<void(int)> change,
                     QWidget* parent = nullptr);

    // Moves the default service's row to the top, on a later turn of the event loop.
    void updateUI();
    void selectService(int service);
    void setServiceInTune(int service, bool inTune);
    // The service titles from the top down, as shown.
    QStringList titlesFromTop() const;
    TRServiceLine* rowForService(int service) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reorder();

    const std::function<int()> m_defaultService;
    const std::function<void(int)> m_change;
    std::vector<TRServiceLine*> m_rows; // creation order: slot 0 is the bottom slot
};

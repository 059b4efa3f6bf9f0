#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
#include <string_view>

#include "ui/theme/TMTheme.h"

namespace tallowmere {

class SymbolView;

// How a status sentence is shown. The application's failures are its fixed sentences
// beginning "Tallowmere could not" or "Tallowmere cannot": those are drawn in the danger
// colour with a warning symbol and stay longer; every other sentence is secondary text.
struct StatusLineStyle {
    bool isError = false;
    std::string_view systemImage;
    ThemeColor color = ThemeColor::secondaryLabel;
    int milliseconds = 0;

    bool operator==(const StatusLineStyle&) const = default;
};

StatusLineStyle statusLineStyle(std::string_view message);

// One line that shows the application's latest status sentence for a while after it is
// announced and then empties. Screen readers hear each sentence as an alert. When
// `hideWhenEmpty` the line takes no room while it has nothing to say. Main thread only.
class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(TextStyle style, bool hideWhenEmpty, QWidget* parent = nullptr);

    // Shows the sentence now and starts its time again; an empty one clears the line.
    void showMessage(const QString& message);
    void clear();

    // The sentence shown, empty when none.
    QString message() const;
    bool isShowingError() const { return m_isError; }

private:
    SymbolView* m_symbol;
    QLabel* m_text;
    QTimer m_expiry;
    bool m_hideWhenEmpty;
    bool m_isError = false;
};

}  // namespace tallowmere

#pragma once

#include <optional>

#include "core/safety/SafetyFinding.h"
#include "ui/components/TMPanel.h"

class QLabel;

namespace tallowmere {

class SymbolView;

// A card that puts one finding in front of the user: a warning symbol and the finding's
// title, its message and what to do next. Hidden while there is no finding to show.
class FindingNotice : public TMPanel {
    Q_OBJECT
public:
    explicit FindingNotice(QWidget* parent = nullptr);

    void setFinding(const std::optional<SafetyFinding>& finding);

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_message;
    QLabel* m_action;
};

}  // namespace tallowmere

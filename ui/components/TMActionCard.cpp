/*
 * A panel with a tinted symbol tile, a title over a detail, and a button that calls the handler
 * given. A screen reader hears the card as a group named by the title, with the detail as its
 * description.
 */
#include "ui/components/TMActionCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/accessibility/Accessibility.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMButton.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {

TMActionCard::TMActionCard(std::string_view systemImage, const QString& title,
                           const QString& detail, const QString& buttonTitle, bool isPrimary,
                           std::function<void()> actionHandler, QWidget* parent)
    : TMPanel(16, parent),
      m_button(new TMButton(buttonTitle, "arrow.right",
                            isPrimary ? TMButton::Kind::prominent : TMButton::Kind::bordered)) {
    setObjectName(QStringLiteral("actionCard"));
    // The trust colour is resolved against the card's palette.
    auto* symbol = new SymbolTile(systemImage, TMTheme::color(ThemeColor::trust, palette()),
                                  kSymbolSquare, 22);
    symbol->setObjectName(QStringLiteral("actionSymbol"));

    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("actionTitle"));
    TMTheme::styleLabel(titleLabel, TextStyle::headline, ThemeColor::label);
    auto* detailLabel = new QLabel(detail);
    detailLabel->setObjectName(QStringLiteral("actionDetail"));
    TMTheme::styleLabel(detailLabel, TextStyle::callout, ThemeColor::secondaryLabel);
    // Both wrap, so long text makes the card taller, not wider.
    for (QLabel* label : {titleLabel, detailLabel}) label->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(titleLabel);
    texts->addWidget(detailLabel);
    // The stretch keeps the texts at the top when the tile or button is taller.
    texts->addStretch(1);

    m_button->setObjectName(QStringLiteral("actionButton"));
    // The arrow follows the caption.
    m_button->setLayoutDirection(Qt::RightToLeft);
    // The handler moves into the lambda; an empty std::function is skipped, since calling one
    // would throw.
    connect(m_button, &QPushButton::clicked, this, [handler = std::move(actionHandler)] {
        if (handler)
            handler();
    });

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    // The tile lines up with the title at the top; the button is centred in the row's height.
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    // A group, so the title and detail are heard before the controls inside it.
    Accessibility::describe(this, QAccessible::Grouping, title, detail);
    // The button's caption alone ("Review") would not say what it does.
    m_button->setAccessibleDescription(title);
}

}  // namespace tallowmere

/*
 * Runs the onboarding sheet. StepCapsules draws one capsule per step and reports progress to
 * assistive tools. OnboardingView shows one step at a time and moves between steps with its two
 * buttons. OnboardingSheet hosts the view in a fixed-size, window-modal dialog. showStep is the
 * only place that clamps the index, updates the capsules and rebuilds the symbol and points.
 * Finishing, by skipping on the first step or pressing the primary button on the last, marks
 * onboarding complete and calls the dismiss callback.
 */
#include "ui/onboarding/OnboardingView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AppModel.h"
#include "ui/accessibility/Accessibility.h"
#include "ui/components/SymbolLabel.h"
#include "ui/components/SymbolView.h"
#include "ui/components/TMButton.h"
#include "ui/components/Text.h"
#include "ui/screens/MainThreadTask.h"
#include "ui/theme/TMTheme.h"

namespace tallowmere {

StepCapsules::StepCapsules(int count, QWidget* parent) : QWidget(parent), m_count(count) {
    setObjectName(QStringLiteral("stepCapsules"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Accessibility::describe(this, QAccessible::ProgressBar, QStringLiteral("Onboarding progress"));
    setCurrent(0);
}

void StepCapsules::setCurrent(int step) {
    m_current = step;
    const std::vector<std::string>& names = onboardingStepNames();
    // The text is 1-based: step 0 of 5 reads "Step 1 of 5: Privacy". The name is added only when
    // the index falls inside the names list.
    QString text = QStringLiteral("Step %1 of %2").arg(step + 1).arg(m_count);
    if (step >= 0 && static_cast<std::size_t>(step) < names.size())
        text += QStringLiteral(": ") + toQString(names[static_cast<std::size_t>(step)]);
    // Reported as the value step + 1 within the range 1 to m_count.
    Accessibility::setValue(this, step + 1, 1, m_count, text);
    setToolTip(text);
    update();
}

QColor StepCapsules::capsuleColor(int index) const {
    // The current step and earlier ones use the trust colour; later steps use the separator
    // colour.
    return TMTheme::color(index <= m_current ? ThemeColor::trust : ThemeColor::separator,
                          palette());
}

void StepCapsules::paintEvent(QPaintEvent*) {
    // With no steps there is nothing to draw, and returning here also avoids dividing by zero
    // below.
    if (m_count < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The capsules share the width left after the gaps. For widget width W, n steps and gap s,
    // each capsule is (W - s(n - 1)) / n wide, and capsule i starts at i times (width + s).
    const double width = (this->width() - kSpacing * (m_count - 1)) / double(m_count);
    for (int i = 0; i < m_count; ++i) {
        // Steps still to come are drawn hollow, so that the fill, not only the colour, tells
        // how far the user is.
        const bool done = i <= m_current;
        painter.setPen(done ? QPen(Qt::NoPen) : QPen(capsuleColor(i), 1.0));
        painter.setBrush(done ? QBrush(capsuleColor(i)) : QBrush(Qt::NoBrush));
        const QRectF capsule =
            done ? QRectF(i * (width + kSpacing), 0, width, kHeight)
                 : QRectF(i * (width + kSpacing), 0, width, kHeight).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(capsule, capsule.height() / 2.0, capsule.height() / 2.0);
    }
}

OnboardingView::OnboardingView(AppModel& model, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent),
      m_model(model),
      m_dismiss(std::move(dismiss)),
      m_capsules(new StepCapsules(static_cast<int>(onboardingStepNames().size()))),
      m_symbolSlot(new QVBoxLayout),
      m_title(new QLabel),
      m_subtitle(new QLabel),
      m_points(new QWidget),
      m_pointsLayout(new QVBoxLayout(m_points)),
      m_left(new TMButton({}, {}, TMButton::Kind::bordered)),
      m_primary(new TMButton({}, {}, TMButton::Kind::prominent)) {
    setObjectName(QStringLiteral("onboardingView"));
    // The handlers capture this and are stored in m_steps, which the view owns.
    OnboardingHandlers handlers;
    // Each starts its scan without waiting for it and shows the next step at once.
    handlers.runICloudScan = [this] {
        startMainThreadTask(&m_model,
                            [model = &m_model] { model->runScan(ScanTrigger::firstRun); });
        // Advances straight away; showStep clamps the index, so at the last step this would stay
        // put.
        showStep(m_step + 1);
    };
    handlers.runPhotosScan = [this] {
        startMainThreadTask(&m_model, [model = &m_model] { model->runPhotosScan(); });
        showStep(m_step + 1);
    };
    // Built only after both handlers are set, so each step's action receives the filled handlers.
    m_steps = onboardingSteps(handlers);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 30, 36, 28);
    column->setSpacing(0);
    column->addWidget(m_capsules);
    column->addSpacing(34);

    // The slot starts empty, and showStep puts a fresh symbol tile into it on every step.
    m_symbolSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_symbolSlot);
    column->addSpacing(18);

    m_title->setObjectName(QStringLiteral("onboardingTitle"));
    TMTheme::styleLabel(m_title, TextStyle::largeTitle, ThemeColor::label);
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    column->addSpacing(10);

    m_subtitle->setObjectName(QStringLiteral("onboardingSubtitle"));
    TMTheme::styleLabel(m_subtitle, TextStyle::body, ThemeColor::secondaryLabel);
    QFont subtitleFont = m_subtitle->font();
    // The subtitle is 10% larger than body text.
    subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 1.1);
    m_subtitle->setFont(subtitleFont);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    column->addSpacing(22);

    m_points->setObjectName(QStringLiteral("onboardingPoints"));
    m_pointsLayout->setContentsMargins(0, 0, 0, 0);
    m_pointsLayout->setSpacing(10);
    column->addWidget(m_points);
    column->addStretch(1);

    m_left->setObjectName(QStringLiteral("onboardingLeftButton"));
    m_primary->setObjectName(QStringLiteral("onboardingPrimaryButton"));
    // As the default button, it is the one that Return presses.
    m_primary->setDefault(true);
    connect(m_left, &QPushButton::clicked, this, &OnboardingView::leftPressed);
    connect(m_primary, &QPushButton::clicked, this, &OnboardingView::primaryPressed);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_left);
    buttons->addStretch(1);
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    // Fills in the first step; until this call the labels and buttons are empty.
    showStep(0);
}

void OnboardingView::showStep(int step) {
    // Out-of-range indices are clamped to the first or last step: with five steps, showStep(7)
    // shows index 4. m_steps must not be empty, or the upper bound -1 would fall below the lower
    // bound of 0.
    m_step = std::clamp(step, 0, static_cast<int>(m_steps.size()) - 1);
    const OnboardingStep& shown = current();
    m_capsules->setCurrent(m_step);

    // The previous tile is deleted before the new one is added, so the slot holds one tile at a
    // time.
    delete m_symbol;
    m_symbol =
        new SymbolTile(shown.systemImage, TMTheme::color(ThemeColor::trust, palette()), 54, 32);
    m_symbol->setObjectName(QStringLiteral("onboardingSymbol"));
    m_symbolSlot->addWidget(m_symbol, 0, Qt::AlignLeft);

    m_title->setText(toQString(shown.title));
    m_subtitle->setText(toQString(shown.subtitle));
    // Each old point is taken out of the layout, and both its widget and its layout item are
    // deleted before the new points are added.
    while (QLayoutItem* item = m_pointsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor secondary = TMTheme::color(ThemeColor::secondaryLabel, palette());
    for (const std::string& point : shown.points) {
        auto* label =
            new SymbolLabel("checkmark.circle.fill", toQString(point), TextStyle::body, secondary);
        label->setObjectName(QStringLiteral("onboardingPoint"));
        m_pointsLayout->addWidget(label);
    }

    // On the first step the left button skips the whole flow; on later steps it goes back.
    m_left->setText(m_step == 0 ? QStringLiteral("Skip for now") : QStringLiteral("Back"));
    m_primary->setText(toQString(shown.primaryTitle));
    m_primary->setSymbol(shown.primaryImage);
}

void OnboardingView::leftPressed() {
    if (m_step == 0)
        finish();
    else
        showStep(m_step - 1);
}

void OnboardingView::primaryPressed() {
    const OnboardingStep& shown = current();
    // A step with a handler runs only that handler and returns, so the handler decides whether to
    // advance. Both scan handlers do advance.
    if (shown.primaryAction && shown.primaryAction->handler) {
        shown.primaryAction->handler();
        return;
    }
    // On the last step the primary button finishes instead of advancing.
    if (m_step + 1 == static_cast<int>(m_steps.size()))
        finish();
    else
        showStep(m_step + 1);
}

void OnboardingView::finish() {
    // Inside the sheet, m_dismiss accepts the dialog, and the dialog's finished signal then calls
    // completeOnboarding a second time.
    m_model.completeOnboarding();
    // A null dismiss callback is allowed; the model is still updated.
    if (m_dismiss)
        m_dismiss();
}

OnboardingSheet::OnboardingSheet(AppModel& model, QWidget* parent)
    : QDialog(parent), m_view(new OnboardingView(model, [this] { accept(); })) {
    setObjectName(QStringLiteral("onboardingSheet"));
    setWindowTitle(QStringLiteral("Welcome to Tallowmere"));
    // Window-modal blocks only the parent window while the sheet is open.
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Escape, the close button and the buttons all end here; a second call is harmless.
    connect(this, &QDialog::finished, &model, [&model] { model.completeOnboarding(); });
}

}  // namespace tallowmere

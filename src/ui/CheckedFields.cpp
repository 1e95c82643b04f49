/*
 * Links each save-time check number to the control that edits its value and marks those controls.
 * control() asks the context which control is bound to the field that checkedField names for the
 * current configuration. updateMarks runs fieldFailures, turns each failure into its message text
 * and sets or clears the refusal mark on every bound control of a single field. kControlNames
 * gives each check's control name by position, used for naming, such as the list missingControls
 * returns.
 */
#include "CheckedFields.h"

#include "lang/LanguageTexts.h"
#include "ui/PageContext.h"
#include "ui/widgets/Theme.h"

#include <QStringList>
#include <QWidget>
#include <array>

namespace ui {
namespace {

// In check order.
constexpr const char *kControlNames[config::kCheckCount] = {
    "TntE_PIN",
    "E_TimeDelay_DI1_F0T1",
    "SG_SMS_DI1_F0T1",
    "E_TimeDelay_DI1_F1T0",
    "SG_SMS_DI1_F1T0",
    "E_TimeDelay_DI2_F0T1",
    "SG_SMS_DI2_F0T1",
    "E_TimeDelay_DI2_F1T0",
    "SG_SMS_DI2_F1T0",
    "E_AI1_Val_High",
    "E_TimeDelay_AI1_High",
    "E_AI1_Val_High_Hys",
    "SG_SMS_AI1_High",
    "E_AI1_Val_Low",
    "E_TimeDelay_AI1_Low",
    "E_AI1_Val_Low_Hys",
    "SG_SMS_AI1_Low",
    "TntE_TurnON_DO1",
    "TntE_TurnOFF_DO1",
    "TntE_Impulse_DO1",
    "E_DO1_SMS_Delay_Imp",
    "SG_DO1_SMS",
    "E_DO1_CALL_NumRing",
    "E_DO1_CALL_HangUpRing",
    "E_DO1_CALL_Hang_IMPULSE_DT",
    "E_DO1_CALL_Under_IMPULSE_DT",
    "E_DO1_CALL_Above_IMPULSE_DT",
    "SG_DO1_CALL",
    "TntE_TurnON_DO2",
    "TntE_TurnOFF_DO2",
    "TntE_Impulse_DO2",
    "E_DO2_SMS_Delay_Imp",
    "SG_DO2_SMS",
    "E_DO2_CALL_NumRing",
    "E_DO2_CALL_HangUpRing",
    "E_DO2_CALL_Hang_IMPULSE_DT",
    "E_DO2_CALL_Under_IMPULSE_DT",
    "E_DO2_CALL_Above_IMPULSE_DT",
    "SG_DO2_CALL",
};

} // namespace

QLatin1StringView checkControlName(int check)
{
    // Out-of-range numbers give an empty name; check 1 gives "TntE_PIN".
    if (check < 1 || check > config::kCheckCount)
        return {};
    return QLatin1StringView(kControlNames[check - 1]);
}

CheckedFields::CheckedFields(PageContext &context, QObject *parent) : QObject(parent), m_context(context) {}

QStringList CheckedFields::missingControls() const
{
    QStringList missing;
    for (int check = 1; check <= config::kCheckCount; ++check) {
        if (!control(check))
            missing << checkControlName(check);
    }
    return missing;
}

QWidget *CheckedFields::control(int check) const
{
    return m_context.controlOf(config::checkedField(check, m_context.configuration()));
}

void CheckedFields::updateMarks()
{
    // Starts empty for every check, so a check with no failure passes an empty reason to
    // setRefusalMark.
    std::array<QString, config::kCheckCount> reasons;
    // If two failures name the same check, the later one's text is kept.
    for (const config::CheckFailure &failure : config::fieldFailures(m_context.configuration()))
        reasons[size_t(failure.check - 1)] =
            config::failureText(failure, m_context.texts().messageText(failure.key));
    for (int check = 1; check <= config::kCheckCount; ++check) {
        QWidget *field = control(check);
        // Row checks are left to their tables, and a check whose page is not built yet has no
        // control to mark.
        if (field && !config::isRowCheck(check))
            setRefusalMark(field, reasons[size_t(check - 1)]);
    }
}

} // namespace ui

/*
 * Tells a history entry's outcome through its translation key, keeping an unknown word as it is.
 */
#include "HistoryTexts.h"

#include "app/UpdateOutcome.h"
#include "lang/LanguageTexts.h"


namespace ui {

QString historyOutcomeText(const lang::LanguageTexts &texts, const app::HistoryEntry &entry)
{
    const QString key = app::historyWordKey(entry.outcome);
    QString text = key.isEmpty() ? entry.outcome : texts.text(key);
    // A device number of zero or less adds nothing.
    if (entry.device > 0)
        text += QStringLiteral(" (") + texts.text(u"Mes_Update_Device_Number").arg(entry.device) +
                QLatin1Char(')');
    return text;
}

} // namespace ui

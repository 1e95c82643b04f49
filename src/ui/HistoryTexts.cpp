#include "HistoryTexts.h"

#include "app/ConfigurationTransfer.h"
#include "lang/LanguageTexts.h"

#include <QHash>

namespace ui {

QString historyOutcomeText(const lang::LanguageTexts &texts, const app::HistoryEntry &entry)
{
    static const QHash<QString, QString> keys = {
        {QStringLiteral("updated"), QStringLiteral("Hist_Updated")},
        {QStringLiteral("updated-no-answer"), QStringLiteral("Hist_No_Answer")},
        {QStringLiteral("port-lost"), QStringLiteral("Hist_Port_Lost")},
        {QStringLiteral("updater-failed"), QStringLiteral("Hist_Updater_Failed")},
        {QStringLiteral("updater-still-running"), QStringLiteral("Hist_Still_Running")},
        {QStringLiteral("replaced"), QStringLiteral("Hist_Replaced")},
        {QString::fromLatin1(app::kReplacedByImport), QStringLiteral("Hist_Replaced_Import")},
        {QStringLiteral("cancelled"), QStringLiteral("Hist_Cancelled")},
    };
    const QString key = keys.value(entry.outcome);
    QString text = key.isEmpty() ? entry.outcome : texts.text(key);
    if (entry.device > 0)
        text += QStringLiteral(" (") + texts.text(u"Mes_Update_Device_Number").arg(entry.device) +
                QLatin1Char(')');
    return text;
}

} // namespace ui

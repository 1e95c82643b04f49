// The configuration sheet of a configuration with 300 table rows: the report
// model, its HTML and its PDF (laid out twice, to print "n / N").
#include "config/ConfigurationFile.h"
#include "lang/LanguageTexts.h"
#include "pdf/PdfSheet.h"
#include "report/HtmlSheet.h"
#include "report/SheetBuilder.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// 300 rows over the six input tables and the four output tables, every
// event on.
config::Configuration configurationWithRows(int rows)
{
    // The defaults come first, so every field not set below holds the value of a new
    // configuration.
    config::Configuration c;
    c.setNewDefaults();
    QList<config::SmsTable *> inputs;
    for (config::DigitalInput &d : c.digitalInputs) {
        // Each digital input has two events, one per edge, and each event has its own table.
        for (config::InputEvent *e : {&d.f0t1, &d.f1t0}) {
            e->enSms = true;
            e->timeDelay = QStringLiteral("100");
            inputs.append(&e->list);
        }
    }
    for (config::AnalogThreshold *a : {&c.analogInput.high, &c.analogInput.low}) {
        a->enSms = true;
        a->value = QStringLiteral("5");
        a->valueHys = QStringLiteral("4.5");
        a->timeDelay = QStringLiteral("100");
        inputs.append(&a->list);
    }
    QList<config::SmsTable *> outputs;
    for (config::DigitalOutput &o : c.digitalOutputs) {
        o.sms.enable = o.sms.set = o.sms.reset = true;
        o.call.enable = true;
        o.call.ringNumber = QStringLiteral("2");
        o.call.hangUpRing = QStringLiteral("4");
        outputs.append(&o.sms.list);
        outputs.append(&o.call.list);
    }
    // The rows are split evenly and the remainder is dropped. For example, with ten tables 300
    // gives 30 rows per table, but 305 would still fill only 300. With rows 0 every event stays on
    // and every table stays empty.
    const int perTable = rows / int(inputs.size() + outputs.size());
    // row runs across all tables, so every message, name and phone number in the configuration
    // differs.
    int row = 0;
    for (config::SmsTable *t : inputs) {
        QList<config::TableRow> list;
        for (int i = 0; i < perTable; ++i, ++row)
            list.append({QStringLiteral("Alarm %1 on the north gate, call the guard at once").arg(row),
                         QStringLiteral("+39%1").arg(3000000000LL + row * 7919LL),
                         QStringLiteral("Guard %1").arg(row)});
        t->setRows(list);
    }
    for (config::SmsTable *t : outputs) {
        QList<config::TableRow> list;
        for (int i = 0; i < perTable; ++i, ++row)
            list.append({QStringLiteral("+39%1").arg(3000000000LL + row * 7919LL), QString::number(row % 7),
                         QStringLiteral("User %1").arg(row)});
        t->setRows(list);
    }
    return c;
}

report::Report sheet()
{
    // The language texts are built once for all calls, so loading them is not timed.
    static const lang::LanguageTexts texts;
    const config::Configuration c = configurationWithRows(300);
    report::SheetOptions options;
    options.configurationName = QStringLiteral("Bench");
    options.date = QDateTime::currentDateTime();
    options.programVersion = QStringLiteral("1.0.0");
    options.configurationXml = config::serializeConfiguration(c);
    return report::buildSheet(c, texts, options);
}

void BM_SheetModel300Rows(benchmark::State &state)
{
    // sheet() runs in full in each iteration, so the time covers building the configuration,
    // serialising it and building the model.
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet());
}
BENCHMARK(BM_SheetModel300Rows)->Unit(benchmark::kMillisecond);

void BM_SheetHtml300Rows(benchmark::State &state)
{
    // The model is built once outside the loop, so only the HTML rendering is timed.
    const report::Report r = sheet();
    for (auto _ : state)
        benchmark::DoNotOptimize(report::renderHtml(r));
}
BENCHMARK(BM_SheetHtml300Rows)->Unit(benchmark::kMillisecond);

void BM_SheetPdf300Rows(benchmark::State &state)
{
    const report::Report r = sheet();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray pdf = report::renderPdf(r, report::Paper::A4);
        size = pdf.size();
    }
    // The size of the last PDF rendered is reported as the "bytes" counter.
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SheetPdf300Rows)->Unit(benchmark::kMillisecond);

// The PDF of a configuration near the device's capacity: 4,000 rows with
// 64-character messages (what the checks accept at most per message).
void BM_SheetPdfNearCapacity(benchmark::State &state)
{
    static const lang::LanguageTexts texts;
    // Zero rows leave every event on but every table empty, so only the table filled below has
    // content.
    config::Configuration c = configurationWithRows(0);
    QList<config::TableRow> rows;
    for (int i = 0; i < 4000; ++i)
        rows.append({(QStringLiteral("Alarm %1 ").arg(i) + QString(64, u'x')).left(64),
                     QStringLiteral("+39%1").arg(3000000000LL + i), QStringLiteral("d%1").arg(i)});
    c.digitalInputs[0].f0t1.list.setRows(rows);
    report::SheetOptions options;
    options.configurationName = QStringLiteral("Bench");
    options.configurationXml = config::serializeConfiguration(c);
    const report::Report r = report::buildSheet(c, texts, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(report::renderPdf(r, report::Paper::A4));
}
BENCHMARK(BM_SheetPdfNearCapacity)->Unit(benchmark::kMillisecond);

// The model and PDF of a configuration whose one message is `range` bytes
// without a blank: the sheet shows the start of it, so the time stays flat.
void BM_SheetPdfUnbrokenText(benchmark::State &state)
{
    static const lang::LanguageTexts texts;
    config::Configuration c = configurationWithRows(0);
    c.digitalInputs[0].f0t1.list.setRows(
        {{QString(int(state.range(0)), u'x'), QStringLiteral("+391"), QStringLiteral("d")}});
    report::SheetOptions options;
    options.configurationName = QStringLiteral("Bench");
    options.configurationXml = config::serializeConfiguration(c);
    // The model is rebuilt in each iteration, so both building it and rendering the PDF are timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(report::renderPdf(report::buildSheet(c, texts, options), report::Paper::A4));
}
// The longer message is four times the shorter one, so equal times show that the cost does not
// grow with the text.
BENCHMARK(BM_SheetPdfUnbrokenText)->Arg(80 * 1024)->Arg(320 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // QGuiApplication reads this variable when it is created, so it must be set first. It lets the
    // benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Initialize takes the benchmark flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

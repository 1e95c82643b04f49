/*
 * Builds the fixtures the sheet tests share and reads back what a rendered sheet shows.
 * richConfiguration fills a default configuration so that every input, output and profile carries
 * data, and texts loads a language from the source tree's Language folder. htmlTexts strips an
 * HTML page down to its visible text nodes. The two PDF readers write the bytes to a temporary
 * file and run pdftotext or pdfinfo on it. squeezed drops white space so that texts a page wraps
 * differently still compare equal.
 */
#include "helper_sheet.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace testsheet {

config::Configuration richConfiguration()
{
    // The defaults come first, so every field the loops below leave alone keeps its default value.
    config::Configuration c;
    c.setNewDefaults();
    c.pin = QStringLiteral("73914");
    c.dst = true;
    // One counter serves every table, so each number is unique across the whole configuration: the
    // first call gives +39347120001, the second +39347120002.
    int phone = 0;
    auto nextPhone = [&phone] { return QStringLiteral("+3934712%1").arg(++phone, 4, 10, QLatin1Char('0')); };
    // Rows cycle through these four texts by index, so a fifth row would repeat the first message.
    const QStringList messages{QStringLiteral("Door opened <front> & \"hall\""),
                               QStringLiteral("Tür geöffnet – Alarm € 1"), QStringLiteral("Power back"),
                               QStringLiteral("Batería baja, revisar")};
    // Elements of a braced list are evaluated left to right, so nextPhone() has already advanced
    // phone when the description is built: the row holding +39347120001 is described as Guard 1.
    auto inputRows = [&](config::SmsTable &t, int n) {
        QList<config::TableRow> rows;
        for (int i = 0; i < n; ++i)
            rows.append({messages[i % messages.size()], nextPhone(), QStringLiteral("Guard %1").arg(phone)});
        t.setRows(rows);
    };
    for (config::DigitalInput &d : c.digitalInputs) {
        // Both edges of each digital input get SMS switched on, a 250 delay and two rows.
        for (config::InputEvent *e : {&d.f0t1, &d.f1t0}) {
            e->enSms = true;
            e->timeDelay = QStringLiteral("250");
            inputRows(e->list, 2);
        }
    }
    // The second and fourth values are the level and the return level that the volts test later
    // finds on the sheet; the low threshold is written with a comma, the high one with a point.
    c.analogInput.high = {true, QStringLiteral("11.5"), QStringLiteral("1500"), QStringLiteral("10.5"), {}};
    c.analogInput.low = {true, QStringLiteral("9,25"), QStringLiteral("2000"), QStringLiteral("10"), {}};
    inputRows(c.analogInput.high.list, 2);
    inputRows(c.analogInput.low.list, 1);
    // Texts are numbered from 1 while n counts from 0: output 0 gets GATE1 OPEN, a 500 impulse
    // delay and the password Pq7xz.
    for (int n = 0; n < config::kDigitalOutputs; ++n) {
        config::OutputSms &s = c.digitalOutputs[n].sms;
        s.enable = s.set = s.reset = s.impulse = true;
        s.setText = QStringLiteral("GATE%1 OPEN").arg(n + 1);
        s.resetText = QStringLiteral("GATE%1 CLOSE").arg(n + 1);
        s.impulseText = QStringLiteral("GATE%1 PULSE").arg(n + 1);
        s.delayImpulse = QStringLiteral("%1").arg(500 + n);
        s.checkPassword = s.checkPhoneNumber = s.sendBack = true;
        s.password = QStringLiteral("Pq%1xz").arg(n + 7);
        // Each output takes four more numbers from the shared counter, two for SMS and two for
        // calls.
        s.list.setRows({{nextPhone(), QStringLiteral("1"), QStringLiteral("Owner")},
                        {nextPhone(), QStringLiteral("5"), QStringLiteral("Caretaker")}});
        config::OutputCall &k = c.digitalOutputs[n].call;
        k.enable = true;
        k.ringNumber = QStringLiteral("3");
        k.hangUpRing = QStringLiteral("6");
        // The three call rules use three different operations, so that each one's wording can
        // appear on the sheet.
        k.under = {true, config::Operation::Set, QStringLiteral("0")};
        k.above = {true, config::Operation::Impulse, QStringLiteral("%1").arg(1200 + n)};
        k.hangUp = {true, config::Operation::Reset, QStringLiteral("0")};
        k.list.setRows({{nextPhone(), QString(), QStringLiteral("Anyone")},
                        {nextPhone(), QStringLiteral("2"), QStringLiteral("Night shift")}});
    }
    for (int w = 0; w < config::kWeeklyProfiles; ++w) {
        c.weeklyProfiles[w].enabled = true;
        for (int d = 0; d < config::kDaysPerWeek; ++d) {
            // For profile w and day d, slots run from 14+2w up to but not including 36-d: w=0, d=0
            // sets slots 14 to 35, and w=1, d=6 sets slots 16 to 29.
            for (int s = 14 + 2 * w; s < 36 - d; ++s)
                c.weeklyProfiles[w].days[d][s] = true;
        }
    }
    for (int k = 0; k < config::kDailyProfiles; ++k) {
        c.dailyProfiles[k].enabled = true;
        // Profile k sets slots 4k up to but not including 20+8k: k=0 sets 0 to 19, k=1 sets 4 to
        // 27.
        for (int s = 4 * k; s < 20 + 8 * k; ++s)
            c.dailyProfiles[k].timeSlots[s] = true;
    }
    return c;
}

lang::LanguageTexts texts(int code)
{
    lang::LanguageTexts t;
    // A non-empty result names a language file that was not found; this only warns, and t is
    // returned as it stands.
    const QString missing = t.applyLanguage(code, QStringLiteral(TRENOV5X_SOURCE_DIR "/Language"));
    if (!missing.isEmpty())
        qWarning("missing language file %s", qPrintable(missing));
    return t;
}

QStringList htmlTexts(const QByteArray &html)
{
    QString page = QString::fromUtf8(html);
    // The greedy match with DotMatchesEverythingOption removes everything from the first <head> to
    // the last </head>, even across lines, so title and style text never count as sheet text.
    page.remove(QRegularExpression(QStringLiteral("<head>.*</head>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    QStringList out;
    // Splitting on every tag leaves the text between tags, and attribute values go with their
    // tags.
    for (const QString &piece : page.split(QRegularExpression(QStringLiteral("<[^>]*>")))) {
        QString text = piece;
        // &amp; is decoded last, so the escaped text &amp;lt; comes back as the literal &lt; and
        // not as <.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // Pieces holding only white space, such as indentation between tags, are dropped; the kept
        // ones are not trimmed.
        if (!text.trimmed().isEmpty())
            out.append(text);
    }
    return out;
}

QString pdfText(const QByteArray &pdf, int page)
{
    // pdftotext reads a path, so the bytes are written into a folder that is removed on return.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sheet.pdf")));
    // A failed write gives an empty string, the same result as a failing tool.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    // -raw keeps content-stream order, -enc UTF-8 matches the decoding below, and the final "-"
    // sends the text to standard output.
    QStringList args{QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    // Page 3 adds -f 3 -l 3 and reads that page alone; 0 or less reads every page.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << file.fileName() << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A run that does not finish within 30 s or exits non-zero yields an empty string.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPageCount(const QByteArray &pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sheet.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return -1;
    file.close();
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {file.fileName()});
    if (!p.waitForFinished(30000))
        return -1;
    // pdfinfo prints a line such as "Pages: 5"; -1 means the file could not be written, the tool
    // did not finish, or that line is absent.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool pdfToolsRun()
{
#ifdef Q_OS_WIN
    // The static is computed once per process; waitForFinished returns false when the program
    // could not be started.
    static const bool runs = [] {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-v")});
        return p.waitForFinished(10000);
    }();
    return runs;
#else
    // Elsewhere the tools are taken to run, so a missing one fails the test instead of skipping
    // it.
    return true;
#endif
}

// Every white-space character, newlines and tabs included, is dropped: "a b\nc" becomes "abc".
QString squeezed(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

} // namespace testsheet

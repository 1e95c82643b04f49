/*
 * Holds the window's shared look and accessibility helpers: the base font, clickable labels that
 * the keyboard and a screen reader can also press, menu captions that react to hover, coloured
 * bars and themed buttons. Several helpers keep their state in dynamic properties on the widgets:
 * a refusal mark with the tooltip it replaced, the captions whose text gives a control's name,
 * description or tooltip, and an announcement's text. refreshHints re-reads those caption links
 * after captions change. announce() speaks text through a hidden notification label and sets it as
 * the focused control's description for four seconds.
 */
#include "Theme.h"

#include "pdf/SheetFonts.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>

namespace ui {

QFont theme::baseFont(int pointSize, bool bold)
{
    // The family is chosen once, on the first call: Verdana where installed, DejaVu Sans
    // otherwise.
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Verdana"))
                                      ? QStringLiteral("Verdana")
                                      : QStringLiteral("DejaVu Sans");
    // Messages may hold symbols, emoji and other scripts.
    QFont font = report::withFallbacks(QFont(family, pointSize), family);
    font.setBold(bold);
    return font;
}

namespace {

// Dynamic property holding whether a ClickLabel is the current entry; a label without it is not
// checkable for a reader.
const char kCurrentProperty[] = "currentEntry";

// A caption or icon that the keyboard clicks is a button (a menu entry is
// checked while its page is shown); one only the mouse clicks stands beside
// such a button with the same name and is left out for a reader.
class ClickLabelAccessible : public QAccessibleWidget
{
public:
    // Every label this factory covers is reported with the button role.
    explicit ClickLabelAccessible(ClickLabel *label) : QAccessibleWidget(label, QAccessible::Button) {}
    bool keyboard() const { return widget()->focusPolicy() != Qt::NoFocus; }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // A label that takes no focus is hidden from readers.
        if (!keyboard())
            s.invisible = true;
        const QVariant current = widget()->property(kCurrentProperty);
        if (current.isValid()) {
            s.checkable = true;
            s.checked = current.toBool();
        }
        return s;
    }
    QStringList actionNames() const override
    {
        // Only a focusable label offers the press action.
        return keyboard() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        // Pressing through the reader emits clicked(), as a mouse or key click does.
        if (name == pressAction())
            emit static_cast<ClickLabel *>(widget())->clicked();
    }
    // No key bindings are announced for the press action.
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

QAccessibleInterface *clickLabelAccessible(const QString &className, QObject *object)
{
    // The factory is asked for every accessible object. Returning nullptr for other class names
    // leaves them to Qt's other factories.
    if (className == QLatin1String("ui::ClickLabel") || className == QLatin1String("ui::MenuCaption"))
        return new ClickLabelAccessible(static_cast<ClickLabel *>(object));
    return nullptr;
}

} // namespace

void ClickLabel::setCurrent(bool current)
{
    // Only a real change sets the property and tells readers, through a state change event flagged
    // for checked.
    if (property(kCurrentProperty) == QVariant(current))
        return;
    setProperty(kCurrentProperty, current);
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

ClickLabel::ClickLabel(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    // The static lambda installs the factory once, when the first label is built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(clickLabelAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::setKeyboardClickable(bool on)
{
    // Tab only: a mouse click leaves the focus where it was.
    setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label, after dragging away, does not click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    // Keys click only a label that can take focus; other keys go on to QLabel.
    if (focusPolicy() != Qt::NoFocus && isClickKey(event)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    drawFocusMark(this);
}

void drawFocusMark(QWidget *widget)
{
    if (!widget->hasFocus())
        return;
    QPainter p(widget);
    p.setPen(QPen(theme::kFocus, 2));
    // The 1-pixel inset keeps the 2-pixel pen inside the widget's rectangle.
    p.drawRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1));
}

bool isClickKey(const QKeyEvent *event)
{
    const int key = event->key();
    // Auto-repeat is ignored, so holding a key down clicks once.
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat();
}

QString theme::refusedStyleSheet()
{
    // The frame applies to a line edit only while its refused property is true, drawn in
    // theme::kRefused.
    return QStringLiteral("QLineEdit[%1=\"true\"] { border: 2px solid %2; padding: 0px 1px; }")
        .arg(QLatin1String(kRefusedProperty), kRefused.name());
}

namespace {
// The tooltip a control had before it was marked.
const char kOwnToolTip[] = "ownToolTip";
// Holds the caption widget whose text is a control's accessible description.
const char kDescriptionSource[] = "descriptionSource";
// The text announce() last put into a control's description.
const char kAnnounced[] = "announcedText";
// The refusal reason, restored as the description when an announcement ends.
const char kRefusal[] = "refusalReason";

QString captionOf(const QObject *caption);

// The description a control has when nothing is refused or announced.
QString ownDescription(const QWidget *control)
{
    const QVariant source = control->property(kDescriptionSource);
    // Empty when no caption is linked; the caption's text is read anew at every call.
    return source.isValid() ? captionOf(source.value<QObject *>()).simplified() : QString();
}

void setDescription(QWidget *control, const QString &text)
{
    // An unchanged description sends no event.
    if (control->accessibleDescription() == text)
        return;
    control->setAccessibleDescription(text);
    QAccessibleEvent changed(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}
} // namespace

void setRefusalMark(QWidget *control, const QString &reason)
{
    const bool marked = hasRefusalMark(control);
    if (!reason.isEmpty()) {
        if (!marked) {
            // The tooltip is saved only on the first marking, so marking again with a new reason
            // still lets the control's own tooltip be restored later.
            control->setProperty(kOwnToolTip, control->toolTip());
            control->setProperty(theme::kRefusedProperty, true);
            control->setStyleSheet(theme::refusedStyleSheet());
        }
        control->setToolTip(plainToolTip(reason));
        control->setProperty(kRefusal, reason);
        // A screen reader reads the reason with the field.
        setDescription(control, reason);
    } else if (marked) {
        // Clearing needs an empty reason and an existing mark; clearing an unmarked control does
        // nothing.
        control->setProperty(theme::kRefusedProperty, false);
        control->setStyleSheet({});
        control->setToolTip(control->property(kOwnToolTip).toString());
        // The description falls back to the linked caption's text, or to empty.
        setDescription(control, ownDescription(control));
    }
}

void setDescriptionSource(QWidget *control, QWidget *caption)
{
    // The link is stored as a QObject pointer in a property, read by ownDescription and
    // refreshHints.
    control->setProperty(kDescriptionSource, QVariant::fromValue(static_cast<QObject *>(caption)));
}

namespace {

const char kAnnouncerName[] = "announcer";

// What a reader says at once: Qt 6.4 has no announcement event, and the
// Linux bridge sends a changed name or description without its text, so a
// reader cannot say the change. A notification that appears is said (Orca:
// a notification showing), so the words are put into an invisible one.
QAccessibleInterface *announcerAccessible(const QString &className, QObject *object)
{
    // Only a QLabel named as the announcer gets the notification role; everything else is left to
    // other factories.
    if (className == QLatin1String("QLabel") && object->objectName() == QLatin1String(kAnnouncerName))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

void notify(QWidget *window, const QString &text)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(announcerAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Each window gets one announcer label, made on its first announcement and reused after that.
    auto *announcer = window->findChild<QLabel *>(QLatin1String(kAnnouncerName), Qt::FindDirectChildrenOnly);
    if (!announcer) {
        announcer = new QLabel(window);
        announcer->setObjectName(QLatin1String(kAnnouncerName));
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 1 by 1 pixel label in the corner that takes neither focus nor mouse input.
        announcer->setGeometry(0, 0, 1, 1);
    }
    // Hiding before showing makes the label appear anew, so the same announcer is said again.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
    // After four seconds the label hides, unless a newer text has replaced this one.
    QTimer::singleShot(4000, announcer, [announcer, text] {
        if (announcer->accessibleName() == text)
            announcer->hide();
    });
}

} // namespace

void announce(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    // With no focused widget or with empty text, nothing is said.
    if (!focused || text.isEmpty())
        return;
    notify(focused->window(), text);
    // And the focused control's description, for a reader's "where am I".

    // Said again when the same words come twice in a row.
    if (focused->accessibleDescription() == text)
        setDescription(focused, {});
    setDescription(focused, text);
    // Marks which announcement owns the description, for the timer below.
    focused->setProperty(kAnnounced, text);
    QTimer::singleShot(4000, focused, [focused, text] {
        // A later announcement on the same control takes over, and this one's timer then leaves it
        // alone.
        if (focused->property(kAnnounced).toString() != text)
            return;
        focused->setProperty(kAnnounced, {});
        // The description is put back only if nothing else changed it meanwhile: the refusal
        // reason while the control is marked, otherwise its caption's text.
        if (focused->accessibleDescription() == text)
            setDescription(focused, hasRefusalMark(focused) ? focused->property(kRefusal).toString()
                                                            : ownDescription(focused));
    });
}

bool hasRefusalMark(const QWidget *control)
{
    // A control never marked has no such property, which reads as false.
    return control->property(theme::kRefusedProperty).toBool();
}

namespace {
const char kHintSource[] = "hintSource";
const char kHintShortcut[] = "hintShortcut";
const char kNameSources[] = "nameSources";

QString captionOf(const QObject *caption)
{
    // A caption that is neither a label nor a button, or one already deleted, gives empty text.
    if (const auto *label = qobject_cast<const QLabel *>(caption))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(caption))
        return button->text();
    return {};
}

QString plainCaption(QString text)
{
    // "Save && Exit" becomes "Save & Exit", with runs of whitespace collapsed.
    return text.replace(QStringLiteral("&&"), QStringLiteral("&")).simplified();
}
} // namespace

QString plainToolTip(const QString &text)
{
    // A tooltip that looks like markup is drawn as rich text, images and all:
    // a caption from a language file must show as the characters it holds.
    if (!Qt::mightBeRichText(text))
        return text;
    // Once the text is escaped, the pre style keeps its own spaces and line breaks.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void setHintSource(QWidget *control, QWidget *caption, const QKeySequence &shortcut)
{
    // refreshHints reads both properties to build the control's tooltip and name.
    control->setProperty(kHintSource, QVariant::fromValue(static_cast<QObject *>(caption)));
    control->setProperty(kHintShortcut, QVariant::fromValue(shortcut));
}

QString withShortcut(const QString &text, const QKeySequence &shortcut)
{
    if (shortcut.isEmpty())
        return text;
    // "Save" with Ctrl+S, for example, gives "Save (Ctrl+S)" in the platform's key notation.
    return QStringLiteral("%1 (%2)").arg(text, shortcut.toString(QKeySequence::NativeText));
}

void setNamedHint(QWidget *control, const QString &name, const QKeySequence &shortcut)
{
    control->setToolTip(plainToolTip(withShortcut(name, shortcut)));
    control->setAccessibleName(name);
}

void setNameSource(QWidget *control, const QList<QWidget *> &captions)
{
    // QPointer turns a deleted caption into null, which then adds no part to the name.
    QList<QPointer<QWidget>> kept(captions.begin(), captions.end());
    control->setProperty(kNameSources, QVariant::fromValue(kept));
}

void refreshHints(QWidget *root)
{
    QList<QWidget *> controls = root->findChildren<QWidget *>();
    // The root itself may carry links, as its descendants may.
    controls.prepend(root);
    for (QWidget *control : std::as_const(controls)) {
        if (const QVariant sources = control->property(kNameSources); sources.isValid()) {
            QStringList parts;
            for (const QPointer<QWidget> &caption : sources.value<QList<QPointer<QWidget>>>()) {
                QString text = plainCaption(captionOf(caption));
                // "PIN:" reads as "PIN".
                while (text.endsWith(u':') || text.endsWith(u' '))
                    text.chop(1);
                if (!text.isEmpty())
                    parts << text;
            }
            // Captions "Phone number:" and "Row 1" give the name "Phone number, Row 1"; empty
            // captions are skipped.
            control->setAccessibleName(parts.join(QStringLiteral(", ")));
        }
        // A refused control keeps the reason as its description.
        if (control->property(kDescriptionSource).isValid() && !hasRefusalMark(control))
            setDescription(control, ownDescription(control));
        const QVariant source = control->property(kHintSource);
        if (!source.isValid())
            continue;
        // Tooltip and name are rebuilt from the caption's current text and the stored shortcut.
        setNamedHint(control, plainCaption(captionOf(source.value<QObject *>())),
                     control->property(kHintShortcut).value<QKeySequence>());
    }
}

void MenuCaption::enterEvent(QEnterEvent *event)
{
    // Hover underlines the caption and colours it with theme::kHover; leaving restores black
    // without underline.
    setHovered(true);
    ClickLabel::enterEvent(event);
}

void MenuCaption::leaveEvent(QEvent *event)
{
    setHovered(false);
    ClickLabel::leaveEvent(event);
}

void MenuCaption::setHovered(bool hovered)
{
    QFont f = font();
    f.setUnderline(hovered);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hovered ? theme::kHover : QColor(Qt::black));
    setPalette(p);
}

void paintBackground(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, colour);
    widget->setPalette(p);
    // Without auto-fill, the palette's window colour would not be painted.
    widget->setAutoFillBackground(true);
}

QLabel *makeBar(const QString &captionName, const QString &caption, int pointSize, QWidget *parent,
                const QColor &colour)
{
    auto *bar = new QLabel(caption, parent);
    bar->setObjectName(captionName);
    bar->setFont(theme::baseFont(pointSize, true));
    paintBackground(bar, colour);
    QPalette p = bar->palette();
    // Bold caption text in white on the bar's colour, at the given point size.
    p.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(p);
    bar->setContentsMargins(8, 3, 8, 3);
    bar->setMinimumHeight(22);
    return bar;
}

// The style sheet's placeholders follow the arg order: %1 is the main colour (the face, and the
// text when disabled), %2 its border darkened by 130, %3 and %4 the pressed face and text, %5 the
// disabled face, %6 the focus border.
ThemedButton::ThemedButton(const QString &objectName, const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(25);
    // Enter clicks a focused button, as Space does.
    setAutoDefault(true);
    // The focus mark: a thicker frame in the focus colour, the caption kept
    // in place by a smaller padding.
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 1px solid %2;"
                                 " border-radius: 2px; padding: 3px 14px; }"
                                 "QPushButton:focus { border: 2px solid %6; padding: 2px 13px; }"
                                 "QPushButton:pressed { background: %3; color: %4; }"
                                 "QPushButton:disabled { background: %5; color: %1; }")
                      .arg(theme::kMain.name(), theme::kMain.darker(130).name(), theme::kPressed.name(),
                           theme::kPressedFont.name(), theme::kDisabledFace.name(), theme::kFocus.name()));
}

} // namespace ui

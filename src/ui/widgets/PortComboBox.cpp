/*
 * Keeps a combo box of ports in step with the link's port list. Each system port is an item whose
 * data is its name, while names entered by hand have no data and survive refills. refill()
 * rebuilds the items and picks the current one; fill(), showPopup() and the once-a-second watch()
 * all call it. The latter two emit portChanged only when the chosen name differs afterwards.
 */
#include "PortComboBox.h"

#include "link/DeviceLink.h"
#include "link/PortList.h"

namespace ui {

namespace {

QStringList namesOf(const QList<devlink::PortInfo> &ports)
{
    QStringList names;
    for (const devlink::PortInfo &port : ports)
        names << port.name;
    return names;
}

} // namespace

PortComboBox::PortComboBox(const QString &name, devlink::DeviceLink &link, QWidget *parent)
    : QComboBox(parent), m_link(link)
{
    setObjectName(name);
    setMinimumWidth(160);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Refills change the index themselves, so m_refilling keeps them from reporting; the tooltip
    // follows in every case.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        setToolTip(currentText());
        if (!m_refilling)
            emit portChanged(portName());
    });
    m_watch.setInterval(kWatchMs);
    connect(&m_watch, &QTimer::timeout, this, &PortComboBox::watch);
}

void PortComboBox::fill(const QString &remembered)
{
    m_remembered = remembered;
    refill(m_link.lastPortName().isEmpty() ? remembered : m_link.lastPortName());
}

void PortComboBox::showPopup()
{
    const QString before = portName();
    refill(before);
    if (portName() != before)
        emit portChanged(portName());
    QComboBox::showPopup();
}

QString PortComboBox::portName() const
{
    const QVariant name = currentData();
    // Items without data are names typed or added by hand, so their text is the name.
    return name.isValid() ? name.toString() : currentText();
}

void PortComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    m_watch.start();
}

void PortComboBox::hideEvent(QHideEvent *event)
{
    m_watch.stop();
    QComboBox::hideEvent(event);
}

void PortComboBox::watch()
{
    // Compares names only, so a port whose description alone changes is not listed again.
    if (namesOf(m_link.ports()) == m_listed)
        return;
    const QString before = portName();
    refill(before);
    if (portName() != before)
        emit portChanged(portName());
}

void PortComboBox::refill(const QString &preferred)
{
    const QList<devlink::PortInfo> ports = m_link.ports();
    m_listed = namesOf(ports);
    // Names typed in or put in by hand, not the system's: they stay.
    QStringList others;
    for (int i = 0; i < count(); ++i) {
        if (!itemData(i).isValid())
            others << itemText(i);
    }
    const QString last = m_link.lastPortName().isEmpty() ? m_remembered : m_link.lastPortName();
    // A preferred port that is gone gives way to the last one used, then the
    // only USB adapter, then the first.
    int current = -1;
    // A preferred port still listed is kept; a non-empty name entered by hand stays -1 here and is
    // found by text below; anything else is left to devlink::preselectedPort with the last port
    // used.
    if (m_listed.contains(preferred))
        current = int(m_listed.indexOf(preferred));
    else if (!others.contains(preferred) || preferred.isEmpty())
        current = devlink::preselectedPort(ports, last);
    m_refilling = true;
    clear();
    for (const devlink::PortInfo &port : ports) {
        addItem(devlink::portLabel(port), port.name);
        setItemData(count() - 1, devlink::portLabel(port), Qt::ToolTipRole);
    }
    addItems(others);
    if (current < 0 && !preferred.isEmpty())
        current = findText(preferred);
    // With still no choice, the first item is taken; an empty list keeps -1.
    if (current < 0 && count() > 0)
        current = 0;
    setCurrentIndex(current);
    setToolTip(currentText());
    m_refilling = false;
}

} // namespace ui

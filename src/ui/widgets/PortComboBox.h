// A port drop-down list: each port with what the system knows of it (USB
// adapters first), listed again each time it opens and whenever a device is
// plugged in or out while it is shown, so the port just plugged in can be
// chosen.
#pragma once

#include <QComboBox>
#include <QStringList>
#include <QTimer>

namespace devlink {
class DeviceLink;
}

namespace ui {

class PortComboBox : public QComboBox
{
    Q_OBJECT
public:
    // How often the ports are looked at while the list is shown.
    static constexpr int kWatchMs = 1000;

    PortComboBox(const QString &name, devlink::DeviceLink &link, QWidget *parent = nullptr);

    // Lists the ports (the page appears) with the one to preselect chosen:
    // the last one used, else `remembered` (the last one of this workspace),
    // else the only USB serial adapter, else the first.
    void fill(const QString &remembered = {});
    // Lists the ports again; the choice stays when its port is still there.
    void showPopup() override;
    // The chosen port's name; an item shows more than the name.
    QString portName() const;

signals:
    // The user chose another port, or the chosen one went away on a refill.
    // A refill that keeps the choice says nothing.
    void portChanged(const QString &port);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refill(const QString &preferred);
    // Lists the ports again when they changed since the last time.
    void watch();

    devlink::DeviceLink &m_link;
    QString m_remembered;
    QStringList m_listed; // the ports of the last refill, by name
    QTimer m_watch;
    bool m_refilling = false;
};

} // namespace ui

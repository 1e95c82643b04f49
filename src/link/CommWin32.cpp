// The port on Windows, through the Win32 communications API: the same
// contract as the QSerialPort one of the other systems (Comm.cpp), whose
// module the Windows build does not have. System codes are mapped onto the
// errno values the device link's texts expect.
#include "link/Comm.h"

#ifdef Q_OS_WIN

#include <QDeadlineTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace devlink {

namespace {

const QString kAlreadyOpen = QStringLiteral("Port already assigned (open)");

// Every Win32 code not listed here becomes EIO, so the texts carry the same errno values as on the
// other systems.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES; // another program holds the port
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NOT_SUPPORTED:
        return EINVAL;
    case ERROR_SEM_TIMEOUT:
        return ETIMEDOUT;
    default:
        return EIO;
    }
}

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// Reads return at once with what has arrived; writes give up after `writeMs`.
bool setTimeouts(HANDLE port, DWORD readWaitMs, DWORD writeMs)
{
    // Zero-initialised, so the write multiplier is 0 and a write's time limit is writeMs alone,
    // whatever its length. A read interval of MAXDWORD with both read totals 0 makes ReadFile
    // return at once with whatever is queued, possibly nothing.
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = MAXDWORD;
    if (readWaitMs > 0) {
        // Returns as soon as one byte is there, or after readWaitMs.
        t.ReadTotalTimeoutMultiplier = MAXDWORD;
        t.ReadTotalTimeoutConstant = readWaitMs;
    }
    t.WriteTotalTimeoutConstant = writeMs;
    return SetCommTimeouts(port, &t);
}

} // namespace

// The share mode 0 opens the port exclusively, so a port another program holds fails with
// ERROR_SHARING_VIOLATION, which errnoOf reports as EACCES.
void CommPort::open()
{
    if (isOpen())
        throw CommError(kAlreadyOpen, -1);
    const QString accessError = QStringLiteral("Error accessing specified device");
    const std::wstring path = m_deviceName.toStdWString();
    HANDLE port =
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        throw CommError(accessError, errnoOf(GetLastError()));
    // The handle is stored before anything that can still throw. A failure below therefore leaves
    // the port open, as the header states, and close() releases it.
    m_handle = port;
    m_received.clear();
    if (m_readBufSize < 0)
        throw CommError(QStringLiteral("Error initializing Read/Write Buffers"), EINVAL);
    // The result of SetupComm is not checked. A negative WriteBufSize is passed as 0.
    SetupComm(port, DWORD(m_readBufSize), DWORD(std::max(0, m_writeBufSize)));
    applyLineSettings();
    // Read waits start at zero here. Only waitForInput lengthens them, and it sets them back when
    // it ends.
    if (!setTimeouts(port, 0, DWORD(std::max(0, m_writeTimeout))))
        throw CommError(QStringLiteral("Error updating DataControlBlock"), errnoOf(GetLastError()));
}

// Starts from the driver's current DCB, so any field not set below keeps its value.
// FlowControl::Default leaves every flow field exactly as read.
void CommPort::applyLineSettings()
{
    const QString baseText = QStringLiteral("Error updating DataControlBlock");
    HANDLE port = handleOf(m_handle);
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    if (!GetCommState(port, &dcb))
        throw CommError(baseText, errnoOf(GetLastError()));
    // The check runs before SetCommState, so a refused data size changes nothing on the line. The
    // 4 in kDataBits only keeps the table aligned with the enum.
    if (m_databits == DataBits::Bits4)
        throw CommError(baseText, EINVAL); // no UART here sends 4-bit characters
    static constexpr BYTE kParity[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    static constexpr BYTE kStopBits[] = {ONESTOPBIT, ONE5STOPBITS, TWOSTOPBITS};
    static constexpr BYTE kDataBits[] = {4, 5, 6, 7, 8};
    dcb.BaudRate = DWORD(bitRate(m_baudRate));
    dcb.fBinary = TRUE;
    dcb.Parity = kParity[int(m_parity)];
    dcb.fParity = m_options.testFlag(CommOption::ParityCheck) ? TRUE : FALSE;
    dcb.StopBits = kStopBits[int(m_stopbits)];
    dcb.ByteSize = kDataBits[int(m_databits)];
    dcb.XonChar = m_eventChars.xonChar;
    dcb.XoffChar = m_eventChars.xoffChar;
    dcb.ErrorChar = m_eventChars.errorChar;
    dcb.EofChar = m_eventChars.eofChar;
    dcb.EvtChar = m_eventChars.evtChar;
    dcb.fDsrSensitivity = m_options.testFlag(CommOption::DsrSensitivity) ? TRUE : FALSE;
    dcb.fTXContinueOnXoff = m_options.testFlag(CommOption::IgnoreXOff) ? TRUE : FALSE;
    dcb.fErrorChar = m_options.testFlag(CommOption::ErrorChar) ? TRUE : FALSE;
    dcb.fNull = m_options.testFlag(CommOption::NullStrip) ? TRUE : FALSE;
    // Each case sets only the flags it names. Cts, for example, leaves the DSR flags as they were
    // read.
    switch (m_flowControl) {
    case FlowControl::None:
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fOutX = dcb.fInX = FALSE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        break;
    case FlowControl::Cts:
        dcb.fOutxCtsFlow = TRUE;
        dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
        dcb.fOutX = dcb.fInX = FALSE;
        break;
    case FlowControl::Dtr:
        dcb.fOutxDsrFlow = TRUE;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.fOutX = dcb.fInX = FALSE;
        break;
    case FlowControl::Software:
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutX = dcb.fInX = TRUE;
        break;
    case FlowControl::Default:
        break;
    }
    if (!SetCommState(port, &dcb))
        throw CommError(baseText, errnoOf(GetLastError()));
}

// Any input that pullInput copied but nobody has read yet is dropped along with the handle.
void CommPort::close()
{
    if (m_handle)
        CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
    m_received.clear();
}

bool CommPort::isOpen() const
{
    return m_handle != nullptr;
}

int CommPort::write(const char *buffer, int count)
{
    const QString baseText = QStringLiteral("Write error");
    if (!isOpen())
        throw CommError(baseText, EBADF);
    if (count <= 0)
        return 0;
    HANDLE port = handleOf(m_handle);
    // Set again on every write so that a WriteTimeout changed while the port is open takes effect.
    // Its result is not checked.
    setTimeouts(port, 0, DWORD(std::max(0, m_writeTimeout)));
    DWORD written = 0;
    if (!WriteFile(port, buffer, DWORD(count), &written, nullptr)) {
        const DWORD error = GetLastError();
        PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
        throw CommError(baseText, errnoOf(error));
    }
    // On time-out, WriteFile succeeds with a short count. For example, 10 bytes of which 6 go out
    // in time give written 6: the rest is purged and the result is -1.
    if (int(written) < count) {
        // Nothing may go out later on its own: drop what is left.
        PurgeComm(port, PURGE_TXABORT | PURGE_TXCLEAR);
        return -1;
    }
    return count;
}

// ClearCommError also clears any line error that would stall later I/O, and it reports how many
// bytes are queued. Only enough bytes to keep m_received within ReadBufSize are taken. With 4096,
// 4000 held and 500 queued, 96 are read and 404 stay in the driver.
void CommPort::pullInput()
{
    HANDLE port = handleOf(m_handle);
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(port, &errors, &status) || status.cbInQue == 0)
        return;
    // The driver's queue holds at most ReadBufSize: so does what is kept here.
    const qsizetype room = std::max<qsizetype>(0, qsizetype(m_readBufSize) - m_received.size());
    const DWORD wanted = DWORD(std::min<qsizetype>(room, qsizetype(status.cbInQue)));
    if (wanted == 0)
        return;
    QByteArray chunk(qsizetype(wanted), '\0');
    DWORD got = 0;
    if (ReadFile(port, chunk.data(), wanted, &got, nullptr))
        m_received += chunk.left(qsizetype(got));
}

// Bytes are served from m_received and removed from its front. The rest remain for the next read.
int CommPort::read(char *buffer, int capacity)
{
    if (!isOpen())
        throw CommError(QStringLiteral("Read error"), EBADF);
    if (capacity <= 0)
        return 0;
    pullInput();
    const int n = int(std::min<qsizetype>(capacity, m_received.size()));
    memcpy(buffer, m_received.constData(), size_t(n));
    m_received.remove(0, n);
    return n;
}

int CommPort::inputCount()
{
    if (!isOpen())
        return -1;
    pullInput();
    return int(std::min<qsizetype>(m_received.size(), INT_MAX));
}

void CommPort::purgeInput()
{
    if (!isOpen())
        return;
    // Both the driver's queue and the local copy are emptied. Otherwise bytes already pulled would
    // still be returned by read.
    PurgeComm(handleOf(m_handle), PURGE_RXABORT | PURGE_RXCLEAR);
    m_received.clear();
}

void CommPort::purgeOutput()
{
    if (!isOpen())
        return;
    PurgeComm(handleOf(m_handle), PURGE_TXABORT | PURGE_TXCLEAR);
}

QByteArray CommPort::peekInput()
{
    if (!isOpen())
        return {};
    pullInput();
    // A copy of everything held. Nothing is taken, so a later read still returns these bytes.
    return m_received;
}

void CommPort::waitForInput(int maxMs, const ReplyComplete &complete)
{
    if (!isOpen())
        return;
    HANDLE port = handleOf(m_handle);
    QDeadlineTimer deadline(qMax(0, maxMs));
    // Each round pulls what is queued and asks complete(). Then it blocks in a one-byte ReadFile
    // for at most the time that is left.
    for (;;) {
        pullInput();
        if (complete && complete(m_received))
            break;
        const qint64 left = deadline.remainingTime();
        // Stops once ReadBufSize is held. pullInput would take nothing more, but the one-byte read
        // would still grow m_received past the bound.
        if (left <= 0 || m_received.size() >= m_readBufSize)
            break;
        // One byte, or nothing when the wait ends first.
        char byte = 0;
        DWORD got = 0;
        if (!setTimeouts(port, DWORD(left), DWORD(std::max(0, m_writeTimeout))) ||
            !ReadFile(port, &byte, 1, &got, nullptr))
            break; // the line is gone; waiting would only spin
        if (got == 1)
            m_received += byte;
    }
    // Restores the zero read wait, so later reads and pulls return at once again.
    setTimeouts(port, 0, DWORD(std::max(0, m_writeTimeout)));
}

} // namespace devlink

#endif // Q_OS_WIN

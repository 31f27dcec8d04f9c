#pragma once
// A Modbus TCP client that no one here wrote, mbpoll (Debian), run as a process: one read or
// write, or a client that polls until it is stopped.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace korvo::testing {

enum class ModbusTable { Input = 3, Holding = 4 };

inline QString MbpollProgram() {
    return QStandardPaths::findExecutable("mbpoll");
}

// A count of 0 leaves it out, as a write must.
inline QStringList MbpollArgs(int port, ModbusTable table, int address, int count, int unit) {
    QStringList args{"-m",
                     "tcp",
                     "-p",
                     QString::number(port),
                     "-a",
                     QString::number(unit),
                     "-0",
                     "-r",
                     QString::number(address),
                     "-t",
                     QString::number(static_cast<int>(table)),
                     "-o",
                     "5",
                     "127.0.0.1"};
    if (count > 0) {
        args << "-c" << QString::number(count);
    }
    return args;
}

// The register values of each poll's lines "[address]: value", in the order printed; a
// register from 32768 up is printed with its signed value after it, "65535 (-1)".
inline std::vector<std::uint16_t> PolledRegisters(const QString& output) {
    std::vector<std::uint16_t> values;
    const QRegularExpression line("^\\[(\\d+)\\]:\\s+(-?\\d+)(?:\\s+\\(-?\\d+\\))?\\s*$",
                                  QRegularExpression::MultilineOption);
    auto it = line.globalMatch(output);
    while (it.hasNext()) {
        values.push_back(static_cast<std::uint16_t>(it.next().captured(2).toInt()));
    }
    return values;
}

struct ModbusReply {
    std::vector<std::uint16_t> registers;
    QString failure; // the client's words for an exception or a failed exchange, "" for none
};

// One read (no values) or one write (values: function 6 for one, 16 for more).
inline ModbusReply ModbusOnce(int port, ModbusTable table, int address, int count, int unit = 1,
                              const QStringList& values = {}) {
    QProcess poll;
    poll.start(MbpollProgram(),
               MbpollArgs(port, table, address, values.isEmpty() ? count : 0, unit) +
                   QStringList{"-1"} + values);
    poll.waitForFinished(30000);
    const QString out = QString::fromUtf8(poll.readAllStandardOutput());
    const QString err = QString::fromUtf8(poll.readAllStandardError());
    ModbusReply reply;
    const auto failed = QRegularExpression("failed: (.*)$", QRegularExpression::MultilineOption)
                            .match(out + "\n" + err);
    if (failed.hasMatch()) {
        reply.failure = failed.captured(1).trimmed();
    } else {
        reply.registers = PolledRegisters(out);
    }
    return reply;
}

inline std::int32_t ModbusS32(const std::vector<std::uint16_t>& r, std::size_t at) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(r[at]) << 16) | r[at + 1]);
}

inline std::uint32_t ModbusU32(const std::vector<std::uint16_t>& r, std::size_t at) {
    return static_cast<std::uint32_t>(ModbusS32(r, at));
}

} // namespace korvo::testing

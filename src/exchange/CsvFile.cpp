// CSV after RFC 4180, as spreadsheets and the Translate Toolkit read and write it.
#include <QFile>

#include "exchange/ExchangeFiles.h"
#include "platform/BinaryFile.h"

namespace vorla {

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

void AppendField(QByteArray& out, const QString& field) {
    const QByteArray bytes = field.toUtf8();
    const bool quoted = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    if (!quoted) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The records of a CSV file, each a list of fields, with the line each one begins on.
struct Record {
    long long line = 0;
    QList<QString> fields;
};

std::vector<Record> ParseCsv(const QByteArray& bytes) {
    std::vector<Record> records;
    qsizetype at = bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    long long line = 1;
    while (at < bytes.size()) {
        Record record;
        record.line = line;
        QByteArray field;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (at < bytes.size() && bytes[at] == '"') {
                // Quoted: the pieces between doubled quotes, joined.
                const long long opened = line;
                field.clear();
                ++at;
                for (;;) {
                    const qsizetype quote = bytes.indexOf('"', at);
                    if (quote < 0) throw ExchangeFileError(opened, "a quoted field is never closed");
                    const QByteArrayView piece(bytes.constData() + at, quote - at);
                    line += piece.count('\n');
                    field += piece;
                    at = quote + 1;
                    if (at < bytes.size() && bytes[at] == '"') {
                        field += '"';
                        ++at;
                        continue;
                    }
                    break;
                }
                if (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\n' && bytes[at] != '\r') {
                    throw ExchangeFileError(line, "text follows a quoted field");
                }
                record.fields << QString::fromUtf8(field);
            } else {
                const qsizetype start = at;
                while (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\n' && bytes[at] != '\r') {
                    if (bytes[at] == '"') throw ExchangeFileError(line, "a quote inside an unquoted field");
                    ++at;
                }
                record.fields << QString::fromUtf8(bytes.constData() + start, at - start);
            }
            if (at < bytes.size() && bytes[at] == ',') {
                ++at;
                continue;
            }
            // CRLF or LF ends the record; so does the end of the file.
            if (at < bytes.size() && bytes[at] == '\r') ++at;
            if (at < bytes.size() && bytes[at] == '\n') ++at;
            ++line;
            endOfRecord = true;
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

QByteArray WriteCsv(const std::vector<ExchangeUnit>& units) {
    QByteArray out = kByteOrderMark;
    out += "context,source,target\r\n";
    for (const ExchangeUnit& unit : units) {
        AppendField(out, QString::fromStdString(unit.key));
        out += ',';
        AppendField(out, unit.source);
        out += ',';
        AppendField(out, unit.target);
        out += "\r\n";
    }
    return out;
}

std::vector<ImportedUnit> ReadCsv(const QByteArray& bytes) {
    const std::vector<Record> records = ParseCsv(bytes);
    if (records.empty()) throw ExchangeFileError(1, "the header context,source,target is missing");
    const QList<QString>& header = records.front().fields;
    const qsizetype context = header.indexOf(QStringLiteral("context"));
    const qsizetype target = header.indexOf(QStringLiteral("target"));
    if (context < 0 || target < 0) {
        throw ExchangeFileError(1, "the header names no \"context\" or no \"target\" column");
    }
    std::vector<ImportedUnit> units;
    for (std::size_t i = 1; i < records.size(); ++i) {
        const Record& record = records[i];
        // A blank line at the end is no record.
        if (record.fields.size() == 1 && record.fields[0].isEmpty()) continue;
        if (record.fields.size() <= std::max(context, target)) {
            throw ExchangeFileError(record.line, "the record has fewer fields than its header");
        }
        ImportedUnit unit;
        unit.key = record.fields[context].toStdString();
        unit.target = record.fields[target];
        unit.skipped = unit.target.isEmpty();
        units.push_back(std::move(unit));
    }
    return units;
}

QByteArray ReadBytesFile(const std::string& path) {
    platform::BinaryFile file = platform::BinaryFile::OpenReadOnly(path);
    QByteArray bytes(static_cast<qsizetype>(file.Size()), Qt::Uninitialized);
    file.ReadAt(0, bytes.data(), static_cast<std::size_t>(bytes.size()));
    file.Close();
    return bytes;
}

void WriteBytesFile(const std::string& path, const QByteArray& bytes) {
    platform::BinaryFile file = platform::BinaryFile::Create(path);
    file.WriteAt(0, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    file.Sync();
    file.Close();
}

}  // namespace vorla

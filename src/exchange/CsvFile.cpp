// CSV after RFC 4180, as spreadsheets and the Translate Toolkit read and write it.
#include <QList>
#include <QString>

#include "exchange/ExchangeFiles.h"
#include "platform/CsvRecords.h"

namespace vorla {

namespace {

class CsvWriter final : public UnitWriter {
public:
    explicit CsvWriter(const std::string& path) : file_(path) {
        file_.Append(platform::kUtf8ByteOrderMark + "context,source,target\r\n");
    }

    void Write(const std::vector<ExchangeUnit>& units) override {
        QByteArray out;
        for (const ExchangeUnit& unit : units) {
            platform::AppendCsvField(out, platform::TextOfUtf8(unit.key));
            out += ',';
            platform::AppendCsvField(out, unit.source);
            out += ',';
            if (unit.state != UnitState::Untranslated) platform::AppendCsvField(out, unit.target);
            out += "\r\n";
        }
        file_.Append(out);
    }

    void Finish() override { file_.Finish(); }

private:
    AppendingFile file_;
};

// The header's columns, read with `delimiter`: true when they hold a context and a target.
bool ReadHeader(QByteArrayView bytes, char delimiter, qsizetype& context, qsizetype& target) {
    platform::CsvReader parser(bytes, delimiter);
    platform::CsvRecord header;
    try {
        if (!parser.Next(header)) return false;
    } catch (const platform::CsvError&) {
        return false;  // not with this delimiter
    }
    for (QString& field : header.fields) field = field.trimmed();
    context = header.fields.indexOf(QStringLiteral("context"));
    target = header.fields.indexOf(QStringLiteral("target"));
    return context >= 0 && target >= 0;
}

void ReadRecords(QByteArrayView bytes, char delimiter, qsizetype context, qsizetype target, const UnitVisitor& visit);

}  // namespace

std::unique_ptr<UnitWriter> MakeCsvWriter(const std::string& path) {
    return std::make_unique<CsvWriter>(path);
}

void ReadCsv(const QByteArray& file, const UnitVisitor& visit) {
    QByteArrayView bytes(file);
    if (bytes.startsWith(platform::kUtf8ByteOrderMark)) bytes = bytes.sliced(platform::kUtf8ByteOrderMark.size());
    const long long bad = FirstLineNotUtf8(bytes);
    if (bad > 0) throw ExchangeFileError(bad, kNotUtf8);
    // The delimiter is the one that makes the header name the columns: a comma, or what
    // spreadsheets write in other languages, a semicolon or a tab.
    qsizetype context = -1;
    qsizetype target = -1;
    char delimiter = 0;
    for (const char candidate : {',', ';', '\t'}) {
        if (ReadHeader(bytes, candidate, context, target)) {
            delimiter = candidate;
            break;
        }
    }
    if (delimiter == 0) {
        if (bytes.isEmpty()) throw ExchangeFileError(1, "the header context,source,target is missing");
        throw ExchangeFileError(1, "the header names no \"context\" or no \"target\" column");
    }
    try {
        ReadRecords(bytes, delimiter, context, target, visit);
    } catch (const platform::CsvError& error) {
        throw ExchangeFileError(error.Line(), error.what());
    }
}

namespace {

void ReadRecords(QByteArrayView bytes, char delimiter, qsizetype context, qsizetype target, const UnitVisitor& visit) {
    platform::CsvReader parser(bytes, delimiter);
    platform::CsvRecord record;
    parser.Next(record);
    for (QString& field : record.fields) field = field.trimmed();
    const qsizetype source = record.fields.indexOf(QStringLiteral("source"));
    while (parser.Next(record)) {
        // A blank line is no record.
        if (record.fields.size() == 1 && record.fields[0].isEmpty()) continue;
        if (record.fields.size() <= std::max(context, target)) {
            throw ExchangeFileError(record.line, "the record has fewer fields than its header");
        }
        ImportedUnit unit;
        unit.key = record.fields[context].toStdString();
        unit.target = std::move(record.fields[target]);
        unit.hasSource = source >= 0 && source < record.fields.size();
        if (unit.hasSource) unit.source = std::move(record.fields[source]);
        if (unit.target.isEmpty()) unit.state = TargetState::Empty;
        visit(unit);
    }
}

}  // namespace

}  // namespace vorla

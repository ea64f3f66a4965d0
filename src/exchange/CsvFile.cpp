// CSV after RFC 4180, as spreadsheets and the Translate Toolkit read and write it.
#include <QList>
#include <QString>

#include "exchange/ExchangeFiles.h"
#include "platform/Charset.h"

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

class CsvWriter final : public UnitWriter {
public:
    explicit CsvWriter(const std::string& path) : file_(path) {
        file_.Append(kByteOrderMark + "context,source,target\r\n");
    }

    void Write(const std::vector<ExchangeUnit>& units) override {
        QByteArray out;
        for (const ExchangeUnit& unit : units) {
            AppendField(out, platform::TextOfUtf8(unit.key));
            out += ',';
            AppendField(out, unit.source);
            out += ',';
            if (unit.state != UnitState::Untranslated) AppendField(out, unit.target);
            out += "\r\n";
        }
        file_.Append(out);
    }

    void Finish() override { file_.Finish(); }

private:
    AppendingFile file_;
};

// One record of a CSV file: its fields, and the line it begins on.
struct Record {
    long long line = 0;
    QList<QString> fields;
};

// Reads the records of a CSV file one after another. Fields are separated by `delimiter`.
class CsvParser {
public:
    CsvParser(QByteArrayView bytes, char delimiter) : bytes_(bytes), delimiter_(delimiter) {}

    bool Next(Record& record) {
        if (at_ >= bytes_.size()) return false;
        record.line = line_;
        record.fields.clear();
        for (;;) {
            record.fields << Field();
            if (at_ < bytes_.size() && bytes_[at_] == delimiter_) {
                ++at_;
                continue;
            }
            // CRLF or LF ends the record; so does the end of the file.
            if (at_ < bytes_.size() && bytes_[at_] == '\r') ++at_;
            if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
            ++line_;
            return true;
        }
    }

private:
    bool EndsField(char c) const { return c == delimiter_ || c == '\n' || c == '\r'; }

    QString Field() {
        if (at_ >= bytes_.size() || bytes_[at_] != '"') {
            const qsizetype start = at_;
            while (at_ < bytes_.size() && !EndsField(bytes_[at_])) {
                if (bytes_[at_] == '"') throw ExchangeFileError(line_, "a quote inside an unquoted field");
                ++at_;
            }
            return platform::TextOfUtf8(bytes_.sliced(start, at_ - start));
        }
        // Quoted: the pieces between doubled quotes, joined.
        const long long opened = line_;
        QByteArray field;
        ++at_;
        for (;;) {
            const qsizetype quote = bytes_.indexOf('"', at_);
            if (quote < 0) throw ExchangeFileError(opened, "a quoted field is never closed");
            const QByteArrayView piece = bytes_.sliced(at_, quote - at_);
            line_ += piece.count('\n');
            field += piece;
            at_ = quote + 1;
            if (at_ < bytes_.size() && bytes_[at_] == '"') {
                field += '"';
                ++at_;
                continue;
            }
            break;
        }
        if (at_ < bytes_.size() && !EndsField(bytes_[at_])) throw ExchangeFileError(line_, "text follows a quoted field");
        return platform::TextOfUtf8(field);
    }

    QByteArrayView bytes_;
    char delimiter_;
    qsizetype at_ = 0;
    long long line_ = 1;
};

// The header's columns, read with `delimiter`: true when they hold a context and a target.
bool ReadHeader(QByteArrayView bytes, char delimiter, qsizetype& context, qsizetype& target) {
    CsvParser parser(bytes, delimiter);
    Record header;
    try {
        if (!parser.Next(header)) return false;
    } catch (const ExchangeFileError&) {
        return false;  // not with this delimiter
    }
    for (QString& field : header.fields) field = field.trimmed();
    context = header.fields.indexOf(QStringLiteral("context"));
    target = header.fields.indexOf(QStringLiteral("target"));
    return context >= 0 && target >= 0;
}

}  // namespace

std::unique_ptr<UnitWriter> MakeCsvWriter(const std::string& path) {
    return std::make_unique<CsvWriter>(path);
}

void ReadCsv(const QByteArray& file, const UnitVisitor& visit) {
    QByteArrayView bytes(file);
    if (bytes.startsWith(kByteOrderMark)) bytes = bytes.sliced(kByteOrderMark.size());
    const long long bad = FirstLineNotUtf8(bytes);
    if (bad > 0) throw ExchangeFileError(bad, kNotUtf8);
    // The delimiter is the one that makes the header name the columns: a comma, or what
    // spreadsheets write in other languages, a semicolon or a tab.
    qsizetype context = -1;
    qsizetype target = -1;
    qsizetype source = -1;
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
    CsvParser parser(bytes, delimiter);
    Record record;
    parser.Next(record);
    for (QString& field : record.fields) field = field.trimmed();
    source = record.fields.indexOf(QStringLiteral("source"));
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

}  // namespace vorla

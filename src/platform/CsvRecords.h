#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <stdexcept>
#include <string>

// CSV after RFC 4180, as spreadsheets and other translation tools read and write it.
namespace vorla::platform {

// A record that cannot be read, at the line it was found on.
class CsvError : public std::runtime_error {
public:
    CsvError(long long line, const std::string& message) : std::runtime_error(message), line_(line) {}
    long long Line() const { return line_; }

private:
    long long line_;
};

// One record of a CSV file: its fields, and the line it begins on.
struct CsvRecord {
    long long line = 0;
    QList<QString> fields;
};

// Reads the records of UTF-8 CSV bytes one after another, fields separated by `delimiter`;
// throws CsvError for a quote out of place.
class CsvReader {
public:
    CsvReader(QByteArrayView bytes, char delimiter) : bytes_(bytes), delimiter_(delimiter) {}
    // False after the last record.
    bool Next(CsvRecord& record);

private:
    bool EndsField(char c) const { return c == delimiter_ || c == '\n' || c == '\r'; }
    QString Field();

    QByteArrayView bytes_;
    char delimiter_;
    qsizetype at_ = 0;
    long long line_ = 1;
};

// `field` as a field of a comma-separated record: quoted where it must be.
void AppendCsvField(QByteArray& out, const QString& field);

// The byte order mark spreadsheets write first, so that they read the file as UTF-8.
inline const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

}  // namespace vorla::platform

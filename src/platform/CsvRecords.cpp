#include "platform/CsvRecords.h"

#include "platform/Charset.h"

namespace vorla::platform {

void AppendCsvField(QByteArray& out, const QString& field) {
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

bool CsvReader::Next(CsvRecord& record) {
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

QString CsvReader::Field() {
    if (at_ >= bytes_.size() || bytes_[at_] != '"') {
        const qsizetype start = at_;
        while (at_ < bytes_.size() && !EndsField(bytes_[at_])) {
            if (bytes_[at_] == '"') throw CsvError(line_, "a quote inside an unquoted field");
            ++at_;
        }
        return TextOfUtf8(bytes_.sliced(start, at_ - start));
    }
    // Quoted: the pieces between doubled quotes, joined.
    const long long opened = line_;
    QByteArray field;
    ++at_;
    for (;;) {
        const qsizetype quote = bytes_.indexOf('"', at_);
        if (quote < 0) throw CsvError(opened, "a quoted field is never closed");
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
    if (at_ < bytes_.size() && !EndsField(bytes_[at_])) throw CsvError(line_, "text follows a quoted field");
    return TextOfUtf8(field);
}

}  // namespace vorla::platform

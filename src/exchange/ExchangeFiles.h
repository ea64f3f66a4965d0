#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <string>
#include <vector>

#include "exchange/Exchange.h"
#include "platform/BinaryFile.h"
#include "platform/Charset.h"

// The formats one by one, under Exchange.h.
namespace vorla {

// Writes the units of one file in its format, a chunk at a time.
class UnitWriter {
public:
    virtual ~UnitWriter() = default;
    virtual void Write(const std::vector<ExchangeUnit>& units) = 0;
    // After the last units: the file is complete and flushed to disk.
    virtual void Finish() = 0;
};

// PO through gettext's libgettextpo, which writes and reads files by name.
std::unique_ptr<UnitWriter> MakePoWriter(const ExchangeHeader& header, bool templateOnly, const std::string& path);
// Read in pieces of about `chunkBytes` (see PoChunks).
void ReadPo(const std::string& path, const UnitVisitor& visit, std::size_t chunkBytes = std::size_t{4} << 20);

// XLIFF 1.2 through Qt's XML stream classes.
std::unique_ptr<UnitWriter> MakeXliffWriter(const ExchangeHeader& header, const std::string& path);
void ReadXliff(const QByteArray& bytes, const UnitVisitor& visit);

// CSV after RFC 4180: UTF-8 with a byte-order mark, the columns context, source, target.
std::unique_ptr<UnitWriter> MakeCsvWriter(const std::string& path);
void ReadCsv(const QByteArray& bytes, const UnitVisitor& visit);

QByteArray ReadBytesFile(const std::string& path);

// A new file written from its start on, piece after piece.
class AppendingFile {
public:
    explicit AppendingFile(const std::string& path) : file_(platform::BinaryFile::Create(path)) {}
    void Append(QByteArrayView bytes) {
        file_.WriteAt(offset_, bytes.data(), static_cast<std::size_t>(bytes.size()));
        offset_ += bytes.size();
    }
    void Finish() {
        file_.Sync();
        file_.Close();
    }

private:
    platform::BinaryFile file_;
    std::int64_t offset_ = 0;
};

// What a reader says of a file whose bytes are no UTF-8.
inline constexpr char kNotUtf8[] = "the file is not UTF-8 (save it as UTF-8)";

using platform::FirstLineNotUtf8;

}  // namespace vorla

#pragma once

#include <QByteArray>

#include <string>
#include <vector>

#include "exchange/Exchange.h"

// The formats one by one, under Exchange.h.
namespace vorla {

// PO through gettext's libgettextpo, which writes and reads files by name.
void WritePo(const ExchangeHeader& header, const std::vector<ExchangeUnit>& units, bool templateOnly,
             const std::string& path);
std::vector<ImportedUnit> ReadPo(const std::string& path);

// XLIFF 1.2 through Qt's XML stream classes.
QByteArray WriteXliff(const ExchangeHeader& header, const std::vector<ExchangeUnit>& units);
std::vector<ImportedUnit> ReadXliff(const QByteArray& bytes);

// CSV after RFC 4180: UTF-8 with a byte-order mark, the columns context, source, target.
QByteArray WriteCsv(const std::vector<ExchangeUnit>& units);
std::vector<ImportedUnit> ReadCsv(const QByteArray& bytes);

QByteArray ReadBytesFile(const std::string& path);
void WriteBytesFile(const std::string& path, const QByteArray& bytes);

}  // namespace vorla

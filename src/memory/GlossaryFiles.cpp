#include "memory/GlossaryFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <ostream>

#include "memory/Tmx.h"
#include "platform/Charset.h"
#include "platform/CsvRecords.h"
#include "platform/IoError.h"
#include "platform/OutputFile.h"
#include "platform/XmlReading.h"

namespace vorla::memory {

namespace {

constexpr char kNotUtf8[] = "the file is not UTF-8 (save it as UTF-8)";
// TBX nests a term six elements deep; anything far beyond is no glossary.
constexpr int kMostDepth = 64;
// A glossary is read whole; one larger than this is not one.
constexpr qint64 kLargestFile = 256 * 1024 * 1024;
const QString kTbx2019Namespace = QStringLiteral("urn:iso:std:iso:30042:ed-2");

// A translation's administrative status that says it is not to be used.
bool Deprecates(const QString& status) {
    for (const char* word : {"deprecated", "superseded", "forbidden", "notrecommended", "obsolete", "admitted-no"}) {
        if (status.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
    }
    return false;
}

struct TbxTerm {
    QString text;
    QString status;
};

struct TbxLanguage {
    std::string language;
    std::vector<TbxTerm> terms;
};

struct TbxConcept {
    std::vector<TbxLanguage> languages;
    QString note;
};

void AddConcept(const TbxConcept& entry, const std::string& source, const std::string& target, GlossaryRead& read) {
    std::vector<const TbxTerm*> sources;
    std::vector<const TbxTerm*> targets;
    for (const TbxLanguage& language : entry.languages) {
        for (const TbxTerm& term : language.terms) {
            if (term.text.isEmpty()) continue;
            if (language.language == source) sources.push_back(&term);
            if (language.language == target) targets.push_back(&term);
        }
    }
    if (sources.empty() || targets.empty()) {
        ++read.skipped;
        return;
    }
    for (const TbxTerm* term : sources) {
        for (const TbxTerm* translation : targets) {
            GlossaryTerm added;
            added.term = term->text.toStdString();
            added.translation = translation->text.toStdString();
            added.note = entry.note.toStdString();
            added.kind = Deprecates(translation->status) ? TermKind::Forbidden
                         : translation->text == term->text ? TermKind::DoNotTranslate
                                                           : TermKind::Normal;
            read.terms.push_back(std::move(added));
        }
    }
}

// The element's text, its children's too, when they nest no deeper than a glossary's
// elements may; the reader then stands on its end.
QString ElementText(QXmlStreamReader& xml, int depth) {
    return platform::ReadInlineText(xml, std::max(0, kMostDepth - depth)).trimmed();
}

}  // namespace

std::optional<GlossaryFormat> GlossaryFormatOf(const std::string& path) {
    const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (suffix == QLatin1String("tbx")) return GlossaryFormat::Tbx;
    if (suffix == QLatin1String("csv")) return GlossaryFormat::Csv;
    return std::nullopt;
}

GlossaryRead ReadTbx(QByteArrayView bytes, const std::string& sourceLanguage, const std::string& targetLanguage) {
    if (const long long bad = platform::FirstLineNotUtf8(bytes); bad > 0) throw GlossaryFileError(bad, kNotUtf8);
    QXmlStreamReader xml(bytes.toByteArray());
    platform::ExternalEntityGuard entities(xml);
    const auto fail = [&](const std::string& message) -> GlossaryFileError {
        if (const std::optional<platform::XmlRefusal> refusal = entities.Check()) {
            return GlossaryFileError(refusal->line, refusal->message);
        }
        return GlossaryFileError(xml.lineNumber(), message);
    };
    const auto checkEntities = [&] {
        if (const std::optional<platform::XmlRefusal> refusal = entities.Check()) {
            throw GlossaryFileError(refusal->line, refusal->message);
        }
    };
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        checkEntities();
        if (xml.isStartDocument()) {
            const QString encoding = xml.documentEncoding().toString();
            if (!encoding.isEmpty() && encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
                throw GlossaryFileError(xml.lineNumber(), kNotUtf8);
            }
        }
        if (xml.isStartElement() || xml.isEndDocument()) break;
    }
    if (!xml.isStartElement()) throw xml.hasError() ? fail(xml.errorString().toStdString()) : fail("no <martif> or <tbx> element");
    const bool tbx2019 = xml.name() == QLatin1String("tbx");
    if (!tbx2019 && xml.name() != QLatin1String("martif")) {
        throw fail("the root element is <" + xml.name().toString().toStdString() + ">, not <martif> or <tbx>");
    }
    if (tbx2019 && xml.namespaceUri() != kTbx2019Namespace) {
        throw fail("the <tbx> element is not in TBX's namespace " + kTbx2019Namespace.toStdString());
    }
    const QString conceptName = tbx2019 ? QStringLiteral("conceptEntry") : QStringLiteral("termEntry");
    const QString languageName = tbx2019 ? QStringLiteral("langSec") : QStringLiteral("langSet");
    GlossaryRead read;
    std::optional<TbxConcept> entry;
    int depth = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        checkEntities();
        if (xml.isEndElement()) {
            --depth;
            if (xml.name() == conceptName && entry) {
                AddConcept(*entry, sourceLanguage, targetLanguage, read);
                entry.reset();
            }
            continue;
        }
        if (!xml.isStartElement()) continue;
        if (++depth > kMostDepth) throw fail("elements nest deeper than " + std::to_string(kMostDepth) + " levels");
        const QStringView name = xml.name();
        if (name == conceptName) {
            entry.emplace();
        } else if (!entry) {
            continue;
        } else if (name == languageName) {
            QString language = xml.attributes().value(QStringLiteral("xml:lang")).toString();
            if (language.isEmpty()) language = xml.attributes().value(QStringLiteral("lang")).toString();
            entry->languages.push_back({MemoryLanguage(language), {}});
        } else if (entry->languages.empty()) {
            // The concept's own notes, before its languages.
            if (name == QLatin1String("note") || name == QLatin1String("descrip")) {
                const QString note = ElementText(xml, depth);
                --depth;
                if (entry->note.isEmpty()) entry->note = note;
            }
        } else if (name == QLatin1String("tig") || name == QLatin1String("ntig") || name == QLatin1String("termSec")) {
            entry->languages.back().terms.emplace_back();
        } else if (name == QLatin1String("term")) {
            std::vector<TbxTerm>& terms = entry->languages.back().terms;
            if (terms.empty()) terms.emplace_back();
            terms.back().text = ElementText(xml, depth);
            --depth;
        } else if (name == QLatin1String("termNote")) {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString text = ElementText(xml, depth);
            --depth;
            std::vector<TbxTerm>& terms = entry->languages.back().terms;
            if (!terms.empty() && (type == QLatin1String("administrativeStatus") || type == QLatin1String("normativeAuthorization"))) {
                terms.back().status = text;
            }
        } else if (name == QLatin1String("note") || name == QLatin1String("descrip")) {
            const QString note = ElementText(xml, depth);
            --depth;
            if (entry->note.isEmpty()) entry->note = note;
        }
        if (xml.hasError()) break;
        checkEntities();
    }
    checkEntities();
    if (xml.hasError()) throw fail(xml.errorString().toStdString());
    return read;
}

GlossaryRead ReadGlossaryCsv(QByteArrayView bytes) {
    if (bytes.startsWith(platform::kUtf8ByteOrderMark)) bytes = bytes.sliced(platform::kUtf8ByteOrderMark.size());
    if (const long long bad = platform::FirstLineNotUtf8(bytes); bad > 0) throw GlossaryFileError(bad, kNotUtf8);
    // The delimiter is the first that gives the first record two fields.
    char delimiter = ',';
    for (const char candidate : {',', ';', '\t'}) {
        try {
            platform::CsvReader reader(bytes, candidate);
            platform::CsvRecord first;
            if (reader.Next(first) && first.fields.size() >= 2) {
                delimiter = candidate;
                break;
            }
        } catch (const platform::CsvError&) {
        }
    }
    GlossaryRead read;
    try {
        platform::CsvReader reader(bytes, delimiter);
        platform::CsvRecord record;
        qsizetype term = 0, translation = 1, note = 2, kind = -1;
        bool first = true;
        while (reader.Next(record)) {
            if (record.fields.size() == 1 && record.fields[0].trimmed().isEmpty()) continue;
            if (first) {
                first = false;
                QList<QString> names;
                for (const QString& field : record.fields) names << field.trimmed().toLower();
                const auto column = [&](std::initializer_list<const char*> words) -> qsizetype {
                    for (const char* word : words) {
                        if (const qsizetype at = names.indexOf(QLatin1String(word)); at >= 0) return at;
                    }
                    return -1;
                };
                if (column({"term", "source"}) >= 0) {
                    term = column({"term", "source"});
                    translation = column({"translation", "target"});
                    note = column({"note", "notes", "comment", "description", "definition"});
                    kind = column({"kind", "type"});
                    if (translation < 0) throw GlossaryFileError(record.line, "the header names no \"translation\" column");
                    continue;
                }
            }
            const auto field = [&](qsizetype at) { return at >= 0 && at < record.fields.size() ? record.fields[at].trimmed() : QString(); };
            GlossaryTerm added;
            added.term = field(term).toStdString();
            added.translation = field(translation).toStdString();
            added.note = field(note).toStdString();
            if (const QString kindName = field(kind); !kindName.isEmpty()) {
                const std::optional<TermKind> named = TermKindNamed(kindName.toLower().toStdString());
                if (!named) {
                    throw GlossaryFileError(record.line, "the kind \"" + kindName.toStdString() +
                                                             "\" is none of normal, do-not-translate, forbidden");
                }
                added.kind = *named;
            }
            if (added.kind == TermKind::DoNotTranslate) added.translation = added.term;
            if (added.term.empty() || added.translation.empty()) {
                ++read.skipped;
                continue;
            }
            read.terms.push_back(std::move(added));
        }
    } catch (const platform::CsvError& error) {
        throw GlossaryFileError(error.Line(), error.what());
    }
    return read;
}

QByteArray TbxOf(const std::vector<GlossaryTerm>& terms, const std::string& sourceLanguage,
                 const std::string& targetLanguage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("martif"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX-Basic"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QString::fromStdString(sourceLanguage));
    xml.writeStartElement(QStringLiteral("martifHeader"));
    xml.writeStartElement(QStringLiteral("fileDesc"));
    xml.writeStartElement(QStringLiteral("sourceDesc"));
    xml.writeTextElement(QStringLiteral("p"), QStringLiteral("Vorla Text Editor glossary"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeStartElement(QStringLiteral("body"));
    int number = 0;
    for (const GlossaryTerm& term : terms) {
        xml.writeStartElement(QStringLiteral("termEntry"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("c%1").arg(++number));
        if (!term.note.empty()) xml.writeTextElement(QStringLiteral("note"), platform::TextOfUtf8(term.note));
        const auto language = [&](const std::string& name, const std::string& text, const char* status) {
            xml.writeStartElement(QStringLiteral("langSet"));
            xml.writeAttribute(QStringLiteral("xml:lang"), QString::fromStdString(name));
            xml.writeStartElement(QStringLiteral("tig"));
            xml.writeTextElement(QStringLiteral("term"), platform::TextOfUtf8(text));
            if (status != nullptr) {
                xml.writeStartElement(QStringLiteral("termNote"));
                xml.writeAttribute(QStringLiteral("type"), QStringLiteral("administrativeStatus"));
                xml.writeCharacters(QLatin1String(status));
                xml.writeEndElement();
            }
            xml.writeEndElement();
            xml.writeEndElement();
        };
        language(sourceLanguage, term.term, nullptr);
        const bool itself = term.kind == TermKind::DoNotTranslate || term.translation.empty();
        language(targetLanguage, itself ? term.term : term.translation,
                 term.kind == TermKind::Forbidden ? "deprecatedTerm-admn-sts" : "preferredTerm-admn-sts");
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

QByteArray GlossaryCsvOf(const std::vector<GlossaryTerm>& terms) {
    QByteArray out = platform::kUtf8ByteOrderMark + "term,translation,note,kind\r\n";
    for (const GlossaryTerm& term : terms) {
        platform::AppendCsvField(out, platform::TextOfUtf8(term.term));
        out += ',';
        platform::AppendCsvField(out, platform::TextOfUtf8(term.translation));
        out += ',';
        platform::AppendCsvField(out, platform::TextOfUtf8(term.note));
        out += ',';
        out += TermKindName(term.kind);
        out += "\r\n";
    }
    return out;
}

GlossaryRead ReadGlossaryFile(const std::string& path, const std::string& sourceLanguage,
                              const std::string& targetLanguage) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) throw GlossaryFileError(0, "cannot be read: " + file.errorString().toStdString());
    if (!file.isSequential() && file.size() > kLargestFile) throw GlossaryFileError(0, "the file is too large for a glossary");
    const QByteArray bytes = file.read(kLargestFile + 1);
    if (bytes.size() > kLargestFile) throw GlossaryFileError(0, "the file is too large for a glossary");
    if (file.error() != QFileDevice::NoError) throw GlossaryFileError(0, "cannot be read: " + file.errorString().toStdString());
    if (GlossaryFormatOf(path) == GlossaryFormat::Csv) return ReadGlossaryCsv(bytes);
    return ReadTbx(bytes, sourceLanguage, targetLanguage);
}

void WriteGlossaryFile(const std::string& path, const std::vector<GlossaryTerm>& terms,
                       const std::string& sourceLanguage, const std::string& targetLanguage,
                       std::ostream* standardOutput) {
    const QByteArray bytes = GlossaryFormatOf(path) == GlossaryFormat::Csv
                                 ? GlossaryCsvOf(terms)
                                 : TbxOf(terms, sourceLanguage, targetLanguage);
    try {
        platform::WriteOutputFile(
            path,
            [&](const std::string& name) {
                QFile file(QString::fromStdString(name));
                if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    throw platform::IoError("Cannot create", name, file.errorString().toStdString());
                }
                if (file.write(bytes) != bytes.size() || !file.flush()) {
                    throw platform::IoError("Cannot write", name, file.errorString().toStdString());
                }
                file.close();
            },
            standardOutput);
    } catch (const platform::IoError& error) {
        throw GlossaryFileError(0, error.what());
    }
}

}  // namespace vorla::memory

#include "mainwindow/MemoryDisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Charset.h"
#include "texts/UiTextsMemory.h"

namespace vorla {

QString OriginText(const std::string& origin, const std::string& key) {
    QString file = platform::TextOfUtf8(origin);
    if (QDir::isAbsolutePath(file)) {
        const QFileInfo info(file);
        const QString folder = info.dir().dirName();
        file = folder.isEmpty() ? info.fileName() : folder + QLatin1Char('/') + info.fileName();
    }
    return key.empty() ? file : file + QStringLiteral(", ") + platform::TextOfUtf8(key);
}

QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar(0x21B5));
    return text;
}

QString MemoryFailureText(const MemoryTexts& texts, bool german, const std::string& memoryPath,
                          memory::MemoryError::Kind kind, const QString& message) {
    if (!german) return message;
    const QString path = QFile::decodeName(memoryPath.c_str());
    switch (kind) {
        case memory::MemoryError::Kind::Locked: return texts.memoryLocked.arg(path);
        case memory::MemoryError::Kind::Damaged: return texts.memoryDamaged.arg(path);
        case memory::MemoryError::Kind::NewerVersion: return texts.memoryNewer.arg(path);
        case memory::MemoryError::Kind::Unavailable: return texts.memoryUnavailable.arg(path, message);
        case memory::MemoryError::Kind::ReadOnly: return texts.memoryReadOnly.arg(path);
    }
    return message;
}

}  // namespace vorla

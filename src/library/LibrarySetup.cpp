#include "library/LibrarySetup.h"

#include "library/InfoLibrary.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <unistd.h>

namespace LibrarySetup {

namespace {

constexpr char kNumberKey[] = "installation/number";
constexpr char kFixupKey[] = "installation/pathFixupDone";

bool copyTree(const QString& from, const QString& to, QString* error)
{
    QDir target;
    if (!target.mkpath(to)) {
        *error = QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(to);
        return false;
    }
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString destination = to + '/' + QDir(from).relativeFilePath(source);
        const QFileInfo info(source);
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!target.mkpath(destination)) {
                *error = QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(destination);
                return false;
            }
        } else if (!QFile::copy(source, destination)) {
            *error = QStringLiteral("不能复制文件“%1”，信息库未能建立。").arg(source);
            return false;
        } else {
            QFile(destination)
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return true;
}

} // namespace

QString templateFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("JCXH_TEMPLATE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/jcxh/template");
        if (QFileInfo(beside + "/kp0001.edb").isFile())
            return beside;
    }
    return QStringLiteral(JCXH_BUILD_TEMPLATE_DIR);
}

bool isLibrary(const QString& programFolder)
{
    const InfoLibrary library(programFolder);
    return QFileInfo(library.indexTemplatePath()).isFile() && QFileInfo(library.cardRoot()).isDir();
}

Outcome create(const QString& programFolder)
{
    const QString target = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QDir dir(target);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return {false, QStringLiteral("文件夹“%1”不是空的，不能在其中建立信息库。").arg(target)};
    const QString source = templateFolder();
    if (!QFileInfo(source + "/kp0001.edb").isFile())
        return {false, QStringLiteral("找不到信息库模板：") + source};
    const QString parent = QFileInfo(target).path();
    if (!QDir().mkpath(parent))
        return {false, QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(parent)};
    // Built beside its place and moved in whole, so a killed init leaves no half-made library, and of
    // two programs making it at once one wins and the other finds it made.
    QTemporaryDir building(parent + QStringLiteral("/.") + QFileInfo(target).fileName() +
                           QStringLiteral(".init-XXXXXX"));
    if (!building.isValid())
        return {false, QStringLiteral("无法在“%1”中建立信息库：%2").arg(parent, building.errorString())};
    const QString made = building.path();
    QString error;
    if (!copyTree(source, made, &error))
        return {false, error};
    // The writers' lock file comes with the library, so a first save adds nothing but its card.
    QFile lockFile(InfoLibrary(made).lockPath());
    if (!lockFile.open(QIODevice::WriteOnly))
        return {false, QStringLiteral("信息库未能建立：不能建立“集萃星盒.lock”。")};
    lockFile.close();
    {
        QSettings settings(InfoLibrary(made).settingsPath(), QSettings::IniFormat);
        settings.setValue(kNumberKey, QString::number(QRandomGenerator::system()->bounded(10000, 100000)));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {false, QStringLiteral("信息库未能建立：无法写入“集萃星盒.ini”。")};
    }
    QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // rename() replaces an empty folder and refuses one that holds anything.
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        if (isLibrary(target))
            return {true, {}};
        return {false, QStringLiteral("信息库未能建立：无法把它移到“%1”（%2）。").arg(target, reason)};
    }
    building.setAutoRemove(false);
    return {true, {}};
}

Outcome ensure(const QString& programFolder)
{
    const InfoLibrary library(programFolder);
    // A folder with the card root but no usable index template is a damaged library, not a stranger's
    // folder: say what is missing instead of refusing to build over it.
    const Outcome damaged{false, QStringLiteral("“%1”中的信息库不完整：索引模板“kp0001.edb”缺失或已损坏。"
                                                "请从备份中取回它，或用“jcxh check”检查信息库。")
                                     .arg(library.programFolder())};
    if (!isLibrary(programFolder)) {
        if (QFileInfo(library.cardRoot()).isDir() || QFileInfo(library.indexRoot()).isDir())
            return damaged;
        const Outcome made = create(programFolder);
        if (!made.ok)
            return made;
    }
    RecordFile indexTemplate;
    if (!indexTemplate.open(library.indexTemplatePath()) || !indexTemplate.hasNumberCache())
        return damaged;
    QString error;
    if (storedInstallationNumber(programFolder, &error).isEmpty())
        return {false, error};
    return {true, {}};
}

QByteArray storedInstallationNumber(const QString& programFolder, QString* error)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    QString number = settings.value(kNumberKey).toString();
    if (number.size() == 5 && number.toInt() >= 10000)
        return number.toLatin1();
    // A library from elsewhere (a restored backup) gets its own number once; one that cannot be kept
    // would change with every start and name copy files of many installations.
    number = QString::number(QRandomGenerator::system()->bounded(10000, 100000));
    settings.setValue(kNumberKey, number);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("无法在“%1”中保存本机的安装号，请检查该文件。").arg(settings.fileName());
        return {};
    }
    return number.toLatin1();
}

QByteArray installationNumber(const QString& programFolder)
{
    const QByteArray number = storedInstallationNumber(programFolder, nullptr);
    return number.isEmpty() ? QByteArrayLiteral("00000") : number;
}

bool pathFixupDone(const QString& programFolder)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    return settings.value(kFixupKey, false).toBool();
}

void setPathFixupDone(const QString& programFolder)
{
    QSettings settings(InfoLibrary(programFolder).settingsPath(), QSettings::IniFormat);
    settings.setValue(kFixupKey, true);
}

QString defaultProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("JCXH_LIBRARY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/集萃星舟");
}

} // namespace LibrarySetup

#include "library/LibrarySetup.h"

#include "library/ConfinedFiles.h"
#include "library/FailureText.h"
#include "library/InfoLibrary.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LibrarySetup {

namespace {

constexpr char kSection[] = "[installation]";
constexpr char kNumberKey[] = "number";
constexpr char kFixupKey[] = "pathFixupDone";
constexpr qint64 kLargestSettings = 1024 * 1024;

const QString kStepTemplate = QStringLiteral("复制信息库模板");
const QString kStepBuild = QStringLiteral("建立信息库");
const QString kStepNumber = QStringLiteral("保存安装号");
const QString kStepMove = QStringLiteral("移入信息库");
const QString kStepFixupMark = QStringLiteral("记下路径已改正");

// The settings file holds "[section]" headings and "key=value" lines; it is read and replaced whole
// through the confined opener, so a link or FIFO at its name is refused, never followed or waited on.
struct Settings
{
    QList<QByteArray> lines;
    bool ok = false;
    QString problem;
};

Settings readSettings(const InfoLibrary& library)
{
    Settings settings;
    const confined::Read file =
        confined::readWhole(library.files(), library.settingsPath(), kLargestSettings);
    if (!file.ok && !(file.found == confined::Kind::Missing && file.error == ENOENT)) {
        settings.problem = file.problem;
        return settings;
    }
    for (QByteArray line : file.bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        settings.lines.append(line);
    }
    while (!settings.lines.isEmpty() && settings.lines.last().trimmed().isEmpty())
        settings.lines.removeLast();
    settings.ok = true;
    return settings;
}

// The line of key in the installation section, or -1; section gets the heading's line (-1 when none).
qsizetype findKey(const QList<QByteArray>& lines, const char* key, qsizetype* section)
{
    *section = -1;
    bool inside = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            inside = line == kSection;
            if (inside)
                *section = i;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inside && equals > 0 && line.left(equals).trimmed() == key)
            return i;
    }
    return -1;
}

QString setting(const Settings& settings, const char* key)
{
    qsizetype section = -1;
    const qsizetype at = findKey(settings.lines, key, &section);
    if (at < 0)
        return {};
    const QByteArray& line = settings.lines[at];
    return QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
}

bool storeSetting(const InfoLibrary& library, const char* key, const QString& value, QString* problem)
{
    Settings settings = readSettings(library);
    if (!settings.ok) {
        *problem = settings.problem;
        return false;
    }
    qsizetype section = -1;
    const qsizetype at = findKey(settings.lines, key, &section);
    const QByteArray line = QByteArray(key) + '=' + value.toUtf8();
    if (at >= 0) {
        settings.lines[at] = line;
    } else if (section >= 0) {
        settings.lines.insert(section + 1, line);
    } else {
        if (!settings.lines.isEmpty())
            settings.lines.append(QByteArray());
        settings.lines += {QByteArray(kSection), line};
    }
    return confined::writeWhole(library.files(), library.settingsPath(), settings.lines.join('\n') + '\n',
                                problem);
}

// A folder being built by init stays locked by its builder; one whose builder is gone is a leftover.
bool lockFolder(const QString& folder, int* fd)
{
    *fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return *fd >= 0 && ::flock(*fd, LOCK_EX | LOCK_NB) == 0;
}

// Locks a folder this program just made, and checks it is still there under its name: a clean-up that
// locked it first has removed it.
bool lockOwnFolder(const QString& folder, int* fd)
{
    struct stat held = {};
    struct stat named = {};
    if (lockFolder(folder, fd) && ::fstat(*fd, &held) == 0 && held.st_nlink > 0 &&
        ::lstat(QFile::encodeName(folder).constData(), &named) == 0 && named.st_ino == held.st_ino &&
        named.st_dev == held.st_dev)
        return true;
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
    return false;
}

QString buildingPrefix(const QString& target)
{
    return QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral(".init-");
}

// Removes the folders that killed inits left beside the program folder.
void removeLeftoverBuilds(const QString& target)
{
    const confined::Root parent(QFileInfo(target).path());
    const QString prefix = buildingPrefix(target);
    for (const confined::Entry& entry : confined::list(parent, {}).value_or(QList<confined::Entry>())) {
        if (entry.kind != confined::Kind::Folder || !entry.name.startsWith(prefix))
            continue;
        int fd = -1;
        if (lockFolder(parent.absolute(entry.name), &fd))
            confined::removeTree(parent, entry.name);
        if (fd >= 0)
            ::close(fd);
    }
}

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
    return confined::kindOf(library.files(), library.indexTemplatePath()) == confined::Kind::File &&
           confined::kindOf(library.files(), library.cardRoot()) == confined::Kind::Folder;
}

Outcome create(const QString& programFolder)
{
    const QString target = QDir::cleanPath(QDir(programFolder).absolutePath());
    const QDir dir(target);
    if (dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return Outcome::refused(QStringLiteral("文件夹“%1”不是空的，不能在其中建立信息库。").arg(target));
    const QString source = templateFolder();
    if (!QFileInfo(source + "/kp0001.edb").isFile())
        return Outcome::failure(kStepTemplate, QStringLiteral("找不到信息库模板：") + source);
    const QString parent = QFileInfo(target).path();
    if (!QDir().mkpath(parent))
        return Outcome::failure(kStepBuild,
                                QStringLiteral("不能建立文件夹“%1”，信息库未能建立。").arg(parent));
    removeLeftoverBuilds(target);
    // Built beside its place and moved in whole, so a killed init leaves no half-made library, and of
    // two programs making it at once one wins and the other finds it made.
    // Locked while it is built: the next init or first use removes it only once its builder is gone.
    // Another program's clean-up can remove a fresh folder before its lock is taken; then take another.
    std::optional<QTemporaryDir> building;
    int lock = -1;
    const auto unlock = qScopeGuard([&lock] {
        if (lock >= 0)
            ::close(lock);
    });
    for (int attempt = 0; attempt < 8 && lock < 0; ++attempt) {
        building.emplace(parent + '/' + buildingPrefix(target) + QStringLiteral("XXXXXX"));
        if (!building->isValid())
            return Outcome::failure(
                kStepBuild,
                QStringLiteral("无法在“%1”中建立信息库：%2").arg(parent, building->errorString()));
        if (!lockOwnFolder(building->path(), &lock))
            building->setAutoRemove(false); // gone already, or another program's
    }
    if (lock < 0)
        return Outcome::failure(
            kStepBuild, QStringLiteral("无法在“%1”中建立信息库：建立中的文件夹一再被移走。").arg(parent));
    const QString made = building->path();
    QString error;
    if (!copyTree(source, made, &error))
        return Outcome::failure(kStepTemplate, error);
    const InfoLibrary madeLibrary(made);
    // The writers' lock file comes with the library, so a first save adds nothing but its card.
    if (const confined::Opened lockFile =
            confined::openFile(madeLibrary.files(), madeLibrary.lockPath(), confined::Access::CreateNew);
        !lockFile.ok())
        return Outcome::failure(kStepBuild, QStringLiteral("信息库未能建立：不能建立“集萃星盒.lock”：") +
                                                lockFile.problem);
    if (!storeSetting(madeLibrary, kNumberKey,
                      QString::number(QRandomGenerator::system()->bounded(10000, 100000)), &error))
        return Outcome::failure(kStepNumber,
                                QStringLiteral("信息库未能建立：无法写入“集萃星盒.ini”：") + error);
    QFile::setPermissions(made, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // rename() replaces an empty folder and refuses one that holds anything.
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        if (isLibrary(target))
            return Outcome::done();
        return Outcome::failure(
            kStepMove, QStringLiteral("信息库未能建立：无法把它移到“%1”（%2）。").arg(target, reason));
    }
    building->setAutoRemove(false);
    return Outcome::done();
}

Outcome ensure(const QString& programFolder)
{
    const InfoLibrary library(programFolder);
    removeLeftoverBuilds(library.programFolder());
    // A folder with the card root but no usable index template is a damaged library, not a stranger's
    // folder: say what is missing instead of refusing to build over it.
    const Outcome damaged =
        Outcome::refused(QStringLiteral("“%1”中的信息库不完整：索引模板“kp0001.edb”缺失或已损坏。"
                                        "请从备份中取回它，或用“jcxh check”检查信息库。")
                             .arg(library.programFolder()));
    if (!isLibrary(programFolder)) {
        if (confined::kindOf(library.files(), library.cardRoot()) == confined::Kind::Folder ||
            confined::kindOf(library.files(), library.indexRoot()) == confined::Kind::Folder)
            return damaged;
        // Another program making it at the same moment may land it between our look and our build.
        const Outcome made = create(programFolder);
        if (!made.ok() && !isLibrary(programFolder))
            return made;
    }
    RecordFile indexTemplate;
    if (!indexTemplate.open(library.indexTemplatePath()) || !indexTemplate.hasNumberCache())
        return damaged;
    return storedInstallationNumber(programFolder).outcome;
}

StoredNumber storedInstallationNumber(const QString& programFolder)
{
    const InfoLibrary library(programFolder);
    const Settings settings = readSettings(library);
    if (!settings.ok)
        return {Outcome::failure(QStringLiteral("读取安装号"),
                                 QStringLiteral("无法读取本机的安装号：") + settings.problem),
                {}};
    QString number = setting(settings, kNumberKey);
    if (number.size() == 5 && number.toInt() >= 10000)
        return {Outcome::done(), number.toLatin1()};
    // A library from elsewhere (a restored backup) gets its own number once; one that cannot be kept
    // would change with every start and name copy files of many installations.
    number = QString::number(QRandomGenerator::system()->bounded(10000, 100000));
    QString problem;
    if (!storeSetting(library, kNumberKey, number, &problem))
        return {Outcome::failure(kStepNumber, QStringLiteral("无法保存本机的安装号：") + problem), {}};
    return {Outcome::done(), number.toLatin1()};
}

QByteArray installationNumber(const QString& programFolder)
{
    const StoredNumber stored = storedInstallationNumber(programFolder);
    return stored.outcome.ok() ? stored.number : QByteArrayLiteral("00000");
}

bool pathFixupDone(const QString& programFolder)
{
    const QString value = setting(readSettings(InfoLibrary(programFolder)), kFixupKey);
    return value == QLatin1String("true") || value == QLatin1String("1");
}

Outcome setPathFixupDone(const QString& programFolder)
{
    QString problem;
    if (!storeSetting(InfoLibrary(programFolder), kFixupKey, QStringLiteral("true"), &problem))
        return Outcome::failure(kStepFixupMark,
                                QStringLiteral("无法在“集萃星盒.ini”中记下路径已改正：") + problem);
    return Outcome::done();
}

QString defaultProgramFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("JCXH_LIBRARY");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/集萃星舟");
}

} // namespace LibrarySetup

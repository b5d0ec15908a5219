// Builds the installation template: folder tree, empty record databases and the GB18030 text files.
#include "library/CategoryCatalog.h"
#include "library/GbText.h"
#include "library/RecordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Reads the whole UTF-8 source, encodes it with gb::encode and turns its line endings with
// gb::toCrLf, then writes it over the target, which is truncated first; false when either file
// cannot be opened or fewer bytes were written than encoded.
bool writeGb(const QString& sourceUtf8, const QString& target)
{
    QFile in(sourceUtf8);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray text = gb::toCrLf(gb::encode(QString::fromUtf8(in.readAll())));
    return out.write(text) == text.size();
}

// Prints the message after the program's name on stderr and returns 1, so main can return it
// straight away as a failing exit status.
int fail(const QString& what)
{
    std::fprintf(stderr, "make_template: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() holds the program name at index 0, so this asks for exactly two user arguments.
    if (args.size() != 3)
        return fail(QStringLiteral("usage: make_template DATA_DIR OUTPUT_DIR"));
    const QString data = args[1];
    const QString out = args[2];
    // Whatever the output folder held before is removed, so a rebuild starts from an empty tree.
    QDir(out).removeRecursively();
    QDir dir;
    // One folder per built-in category under 信息库, named by the entry's display name decoded from
    // its stored bytes; mkpath also makes the missing parent folders.
    for (const QByteArray& entry : CategoryCatalog::builtInEntries()) {
        if (!dir.mkpath(out + QStringLiteral("/信息库/") + gb::decode(CategoryCatalog::displayName(entry))))
            return fail(QStringLiteral("cannot create category folders"));
    }
    for (const char* folder : {"索引数据", "副本备存", "原创目录"}) {
        if (!dir.mkpath(out + '/' + QString::fromUtf8(folder)))
            return fail(QStringLiteral("cannot create ") + QString::fromUtf8(folder));
    }
    // Opening for writing creates the file, and closing it straight away leaves it empty.
    QFile cardTemplate(out + QStringLiteral("/原创目录/信息目录.txt"));
    if (!cardTemplate.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot create the card template"));
    cardTemplate.close();

    // Each database is a file name, its field names, and the flag passed as the third argument of
    // RecordFile::create, which only kp0001.edb sets.
    const struct
    {
        const char* file;
        QStringList fields;
        bool index;
    } databases[] = {
        {"kp0001.edb", {QStringLiteral("索引")}, true},
        {"kp0002.edb", {QStringLiteral("年份"), QStringLiteral("地区")}, false},
        {"kp0003.edb", {QStringLiteral("已加"), QStringLiteral("代码")}, false},
        {"kp0004.edb", {QStringLiteral("库号"), QStringLiteral("记事")}, false},
        {"kp0005.edb", {QStringLiteral("副本")}, false},
    };
    // The first database that cannot be created stops the build, and the text that
    // RecordFile::create put in error is printed.
    for (const auto& database : databases) {
        QString error;
        if (!RecordFile::create(out + '/' + QString::fromUtf8(database.file), database.fields, database.index,
                                &error))
            return fail(error);
    }
    // Each text file is taken from DATA_DIR and written under the same name at the top of the
    // output folder.
    for (const char* text : {"操作说明.txt", "自述文件.txt"}) {
        const QString name = QString::fromUtf8(text);
        if (!writeGb(data + '/' + name, out + '/' + name))
            return fail(QStringLiteral("cannot write ") + name);
    }
    return 0;
}

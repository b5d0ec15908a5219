#pragma once

#include <QByteArray>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <cstdio>

// Terminal commands: `jcxh [--library DIR] [--gbk] COMMAND ...`. Exit 0 on success, 1 on a refused
// request, 2 on a usage error.
namespace cli {

enum Exit
{
    Success = 0,
    Refused = 1,
    Usage = 2
};

// A command's own options: "--name value" pairs (repeatable), "--flag" switches and positional words.
class Arguments final
{
public:
    // valueOptions take a value; any other "--x" is a switch. Returns false with error set on a bad word.
    bool parse(const QStringList& words, const QStringList& valueOptions, const QStringList& switches,
               QString* error);
    QStringList values(const QString& option) const { return m_values.value(option); }
    QString value(const QString& option) const { return m_values.value(option).value(0); }
    bool has(const QString& option) const { return m_values.contains(option) || m_switches.contains(option); }
    const QStringList& positional() const { return m_positional; }

private:
    QHash<QString, QStringList> m_values;
    QStringList m_switches;
    QStringList m_positional;
};

class Context final
{
public:
    Context(QString programFolder, bool gbk) : m_programFolder(std::move(programFolder)), m_gbk(gbk) {}
    const QString& programFolder() const { return m_programFolder; }
    // Library text (GB18030) to stdout: raw with --gbk, else UTF-8.
    void print(const QByteArray& gbText) const;
    void printLine(const QByteArray& gbText) const { print(gbText + '\n'); }
    // Messages go to stderr in UTF-8.
    void error(const QByteArray& gbText) const;
    void error(const QString& text) const;
    // Command-line text (UTF-8) to library text; LF becomes CR LF.
    static QByteArray libraryText(const QString& text);

private:
    QString m_programFolder;
    bool m_gbk;
};

using CommandFunction = int (*)(Context&, const QStringList&);
struct Command
{
    const char* name;
    const char* usage;   // UTF-8
    const char* summary; // UTF-8
    CommandFunction run;
};
const QList<Command>& commands();

// A command's usage error: the parser's complaint, if any, then the command's usage line. Returns Usage.
int usageError(const Context& context, const char* commandName, const QString& complaint = QString());

// Entry from main: args after the program name. Returns the exit code, or -1 when there is no command.
int run(const QStringList& args);

int initCommand(Context& context, const QStringList& args);
int addCommand(Context& context, const QStringList& args);
int importCommand(Context& context, const QStringList& args);
int searchCommand(Context& context, const QStringList& args);
int checkCommand(Context& context, const QStringList& args);

} // namespace cli

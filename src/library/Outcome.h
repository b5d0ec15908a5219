#pragma once

#include <QString>
#include <utility>

// What a call that can fail tells its caller: it was done, it was refused by a check before anything
// changed, it was cancelled by the user, or it failed part-way. The message is ready to show: a
// refusal under "提示", a failure under "错误"; a refusal or cancel with no message has nothing to say.
// A call that also hands back data returns a struct holding an Outcome beside that data.
struct Outcome
{
    enum class Status
    {
        Done,
        Refused,
        Cancelled,
        Failed,
    };
    Status status = Status::Done;
    QString message;    // why it was refused or failed, in Chinese, naming the step and the cause
    QString failedStep; // the step that failed ("写入卡片文件"), set only when Failed

    bool ok() const { return status == Status::Done; }
    bool failed() const { return status == Status::Failed; }

    static Outcome done() { return {}; }
    static Outcome refused(QString why = {}) { return {Status::Refused, std::move(why), {}}; }
    static Outcome cancelled(QString why = {}) { return {Status::Cancelled, std::move(why), {}}; }
    static Outcome failure(QString step, QString why)
    {
        return {Status::Failed, std::move(why), std::move(step)};
    }
};

/*
 * Reports a window that open() found no matching opener for: logs its enum number and shows the
 * user an error naming it.
 */
#include "app/Navigator.h"

#include "platform/Platform.h"

#include <QLoggingCategory>

void Navigator::notOpened(WindowId id, AppContext& context, QWidget*)
{
    const int number = int(id);
    qCritical("Navigator: window %d is not registered for the way it was opened", number);
    context.platform.prompt.error(
        QStringLiteral("窗口未能打开：程序没有登记这个窗口（编号 %1）或打开它的方式不对。").arg(number));
}

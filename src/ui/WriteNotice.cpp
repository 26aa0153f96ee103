#include "WriteNotice.h"

#include "DialogHelper.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace WriteNotice {

void Tell(const SqliteHelper::WriteResult &result)
{
    if (result.ok())
        return;
    if (!result.fileFailure) {
        DialogHelper::ShowMessage(result.reason);
        return;
    }
    DialogHelper::ShowOnce(u"bank-write"_s,
                           u"答题记录没有保存：%1。\n\n题库文件：%2\n在此之前保存的记录都还在。请处理后重新打开墨禾驾考；本次运行中不再重复提示。"_s
                               .arg(result.reason, QDir::toNativeSeparators(result.filePath)));
}

} // namespace WriteNotice

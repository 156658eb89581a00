/*
 * Shared texts of the master lists: why a delete was refused, and that import is unsupported.
 */
#include "master/MasterList.h"

QString IntegrityMessage(const QString &errorText)
{
    return QStringLiteral("为了数据的完整性,现在不能删除该资料,因为有的单据中已引用了,除非先把相关的单据删除.\r\n"
                          "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n") +
           errorText;
}

void ShowImportRefused()
{
    ShowMsg(QStringLiteral("不支持导入功能,请手工录入"));
}

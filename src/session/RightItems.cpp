/*
 * Holds the fixed table of grantable rights and converts between a list of granted numbers and the
 * rights string, in which every right is written as ",n,". MakeRightsString and GrantedRights both
 * walk Items in order, so their results come out in table order whatever order Granted had, and
 * numbers missing from Items are dropped both ways. GrantedRights relies on RightsStringHas for
 * each single test.
 */
#include "session/RightItems.h"

const TRightItems &RightsList()
{
    // Built on the first call and returned by reference after that; a number listed twice here
    // would be written twice into a rights string.
    static const TRightItems items = {
        {1012, QStringLiteral("部门设置")},
        {1013, QStringLiteral("货品分类设置")},
        {1014, QStringLiteral("货品资料设置")},
        {1010, QStringLiteral("供应商资料设置")},
        {1011, QStringLiteral("职员资料设置")},
        {1052, QStringLiteral("银行账户设置")},
        {1062, QStringLiteral("其他应付项目设置")},
        {1057, QStringLiteral("采购计划录入")},
        {1056, QStringLiteral("采购计划审核")},
        {1060, QStringLiteral("采购计划报表")},
        {1064, QStringLiteral("采购申请审核")},
        {1065, QStringLiteral("采购申请报表")},
        {1069, QStringLiteral("采购任务分配")},
        {1059, QStringLiteral("采购询价录入")},
        {1058, QStringLiteral("采购询价审核")},
        {1061, QStringLiteral("采购询价报表")},
        {1063, QStringLiteral("采购定价管理")},
        {1054, QStringLiteral("采购订单录入")},
        {1055, QStringLiteral("采购订单审核")},
        {1053, QStringLiteral("采购订单报表")},
        {1016, QStringLiteral("采购到货单录入")},
        {1017, QStringLiteral("采购到货单审核")},
        {1036, QStringLiteral("采购到货报表")},
        {1037, QStringLiteral("采购收货汇总表")},
        {1075, QStringLiteral("供应商评估")},
        {1071, QStringLiteral("采购检验录入")},
        {1070, QStringLiteral("采购检验审核")},
        {1072, QStringLiteral("采购检验报表")},
        {1067, QStringLiteral("发票录入")},
        {1066, QStringLiteral("发票审核")},
        {1068, QStringLiteral("发票报表")},
        {1074, QStringLiteral("发票核对")},
        {1024, QStringLiteral("采购付款单录入")},
        {1026, QStringLiteral("采购付款单审核")},
        {1023, QStringLiteral("其他应付单录入")},
        {1025, QStringLiteral("其他应付单审核")},
        {1029, QStringLiteral("应付款报表")},
        {1008, QStringLiteral("选项设置")},
        {1009, QStringLiteral("数据清理")},
        {10000, QStringLiteral("公司信息设置")},
        {100001, QStringLiteral("操作员及权限管理")}, // six digits: not 10001
        {10002, QStringLiteral("打印")},
        {10003, QStringLiteral("打印设计")},
        {10004, QStringLiteral("数据导出")},
        {10008, QStringLiteral("列选择")},
        {10006, QStringLiteral("列样式保存")},
        {10005, QStringLiteral("备份设置")},
        {10007, QStringLiteral("工具菜单设置")},
    };
    return items;
}

namespace {
// Commas on both sides keep one number from matching inside another: ",101," is no part of
// ",1012,". Adjacent tokens share no comma, so 1012 and 1013 give ",1012,,1013,".
QString rightToken(int number) { return QLatin1Char(',') + QString::number(number) + QLatin1Char(','); }
} // namespace

QString MakeRightsString(const TRightItems &items, const QList<int> &granted)
{
    QString rights;
    // Each item is tested once, so a number repeated in Granted is still written only once.
    for (const TRightItem &item : items)
        if (granted.contains(item.Number))
            rights += rightToken(item.Number);
    return rights;
}

QList<int> GrantedRights(const TRightItems &items, const QString &rights)
{
    QList<int> granted;
    // An empty Rights string grants nothing, and so does a string holding only numbers that are
    // not in Items.
    for (const TRightItem &item : items)
        if (RightsStringHas(rights, item.Number))
            granted << item.Number;
    return granted;
}

// A plain substring search: a rights string written without its outer commas would not match its
// first or last number.
bool RightsStringHas(const QString &rights, int number) { return rights.contains(rightToken(number)); }

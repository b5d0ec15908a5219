#pragma once

#include "app/WindowRequests.h"
#include "entry/ConfirmationRequest.h"
#include "library/GbText.h"

// Opens any window, with a sample request for those that need one (the category 政治, a card of it,
// backup mode, a copied passage): for tests and tools that walk every WindowId.
inline void openEveryWay(WindowId id, AppContext& context, QWidget* parent = nullptr)
{
    const QByteArray category = gb::u8("政治");
    Navigator& navigator = context.navigator;
    switch (id) {
    case WindowId::Confirmation:
        navigator.open(ConfirmationRequest{{gb::u8("北京奥运会开幕。\r\n内容。"), gb::u8("2008"),
                                            gb::u8("北京奥运会开幕"), gb::u8("北京"), category}},
                       context, parent);
        return;
    case WindowId::Browser:
        navigator.open(BrowserRequest{category, false}, context, parent);
        return;
    case WindowId::TitleList:
        navigator.open(TitleListRequest{category, false}, context, parent);
        return;
    case WindowId::QuickRecord:
        navigator.open(QuickRecordRequest{gb::u8("复制来的一段文字。\r\n第二行。"), false, nullptr}, context,
                       parent);
        return;
    case WindowId::Backup:
        navigator.open(BackupRequest{BackupMode::Backup}, context, parent);
        return;
    default:
        navigator.open(id, context, parent);
    }
}

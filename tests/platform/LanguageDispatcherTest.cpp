/*
 * Checks how the shared language dispatcher calls its subscribers, and how a translation table
 * attached to a window rewrites its texts on each switch. Both tests use the one instance, so each
 * sets its starting language and ends by setting 1 again.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QPushButton>
#include <QWidget>

#include "platform/LanguageDispatcher.h"

using namespace fluxo;
using platform::LanguageDispatcher;

TEST(LanguageDispatcher, SubscribersFollowSwitchesAndLateOnesStartInTheCurrentLanguage) {
    auto& d = LanguageDispatcher::instance();
    d.setLanguage(1);
    int seenA = 0, seenB = 0;
    // On the heap so that it can die mid-test: seenA then stays at 3 while seenB moves to 2.
    auto* a = new QObject;
    d.subscribe(a, [&seenA](int l) { seenA = l; });
    EXPECT_EQ(seenA, 1);
    d.setLanguage(3);
    EXPECT_EQ(seenA, 3);
    QObject b;
    d.subscribe(&b, [&seenB](int l) { seenB = l; });
    EXPECT_EQ(seenB, 3);
    delete a;  // a dead subscriber is no longer called
    d.setLanguage(2);
    EXPECT_EQ(seenB, 2);
    EXPECT_EQ(seenA, 3);
    d.setLanguage(1);
}

TEST(LanguageDispatcher, TranslationTablesApplyToTheWindowAndItsComponents) {
    auto& d = LanguageDispatcher::instance();
    d.setLanguage(2);
    QWidget w;
    w.setObjectName("F_Teste");
    auto* sair = new QPushButton(&w);
    sair->setObjectName("B_Sair");
    platform::TranslationTable t;
    // The empty name means the window itself; texts stand in the order of languages 1, 2, 3.
    t.add("", "windowTitle", {"Relatório", "Informe", "Report"});
    t.add("B_Sair", "text", {"&Sair", "&Salir", "E&xit"});
    t.add("B_Sair", "toolTip", {"Fecha", "", ""});  // missing texts fall back to Portuguese
    t.attach(&w);
    // No switch since attach: attaching alone applied language 2, the second text.
    EXPECT_EQ(w.windowTitle(), "Informe");
    EXPECT_EQ(sair->text(), "&Salir");
    EXPECT_EQ(sair->toolTip(), "Fecha");
    d.setLanguage(3);
    EXPECT_EQ(sair->text(), "E&xit");
    d.setLanguage(9);  // handed on unchanged; the table keeps Portuguese
    EXPECT_EQ(d.language(), 9);
    EXPECT_EQ(w.windowTitle(), "Relatório");
    d.setLanguage(1);
}

/*
 * Checks ownership and lifetime in the core: errors held by ErrorPtr, callbacks guarded by a
 * Lifetime, and singletons torn down by destroySingletons. An error keeps its type, identity and
 * cause through throwing, catching and copying. A guarded callback turns into a no-op when its
 * Lifetime is reset or destroyed, and singletons end in an order that respects who used whom.
 */
#include "core/destroy_singletons.h"
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"

#include <gmock/gmock.h>

namespace ZuEngine {
namespace {

TEST(ErrorPtr, KeepsTypeAndIdentityAcrossThrowAndCatch) {
    const ErrorPtr error = ArgumentOutOfRangeException("too big");
    try {
        error.rethrow();
    } catch (const ArgumentException&) {
        EXPECT_EQ(currentError(), error);
    }
    EXPECT_TRUE(error.is<ArgumentException>());
    EXPECT_FALSE(error.is<FormatException>());
    EXPECT_EQ(ErrorPtr::from(std::make_exception_ptr(std::runtime_error("foreign")))->message(), "foreign");
}

TEST(ErrorPtr, TheOutOfLineFactoriesMakeTheKindTheyName) {
    const ErrorPtr made = newError<KeyNotFoundException>("no such key");
    EXPECT_TRUE(made.is<KeyNotFoundException>());
    EXPECT_FALSE(made.is<ArgumentException>());
    EXPECT_EQ(made->message(), "no such key");
    std::string caught;
    try {
        throwError<ArgumentOutOfRangeException>("too far");
    } catch (const ArgumentException& error) {
        caught = error.toString();
    }
    EXPECT_EQ(caught, "ZuEngine::ArgumentOutOfRangeException: too far");

    std::vector<std::string> logged;
    const LogUtil::Loggers previous =
        LogUtil::setLoggers({.exceptionLogger = [&](const Exception& error) { logged.push_back(error.toString()); }});
    logNewError<InvalidOperationException>("not now");
    // The logger refers to the local logged, so the previous loggers must be back before this test
    // returns.
    LogUtil::setLoggers(previous);
    EXPECT_THAT(logged, testing::ElementsAre("ZuEngine::InvalidOperationException: not now"));
}

TEST(ErrorPtr, AnErrorKeepsItsCauseItselfThroughCopiesAndThrows) {
    const ErrorPtr cause = FormatException("bad header");
    ErrorPtr outer;
    try {
        throw IOException("cannot read", cause);
    } catch (...) {
        outer = currentError();
    }
    const IOException copy = *outer.as<IOException>();
    EXPECT_EQ(copy.innerException(), cause);
    EXPECT_EQ(outer->innerException(), cause);
    EXPECT_TRUE(outer->innerException().is<FormatException>());
    EXPECT_EQ(outer->toString(),
              "ZuEngine::IOException: cannot read\n  caused by ZuEngine::FormatException: bad header");
    EXPECT_FALSE(IOException("alone").innerException());
    // An empty ErrorPtr given as the cause counts as no cause.
    EXPECT_FALSE(IOException("alone", ErrorPtr()).innerException());
}

TEST(Lifetime, GuardsStopAtResetAndAtDestruction) {
    int sum = 0;
    auto lifetime = std::make_unique<Lifetime>();
    const auto first = lifetime->guard([&](int amount) { sum += amount; });
    first(1);
    lifetime->reset();
    first(10);
    // A reset ends only the guards taken so far; one taken later works until the Lifetime is
    // destroyed. The sum is 1 + 100, with the 10 after the reset left out.
    const auto second = lifetime->guard([&] { sum += 100; });
    second();
    lifetime.reset();
    second();
    EXPECT_EQ(sum, 101);
}

struct Ledger : Singleton<Ledger> {
    int entries = 0;
};

struct Clerk : Singleton<Clerk> {
    // Using Ledger while Clerk is still being built is what makes Ledger outlive it, although
    // Clerk was asked for first.
    Clerk() { ++Ledger::instance().entries; }
    ~Clerk() { EXPECT_TRUE(Ledger::hasInstance()); }
};

TEST(Singletons, OutliveThoseThatUsedThemFirstAndStartAfresh) {
    for (int game = 0; game < 2; ++game) {
        Clerk::instance();
        // A Ledger left over from the first round would show 2 here.
        EXPECT_EQ(Ledger::instance().entries, 1);
        destroySingletons();
        EXPECT_FALSE(Clerk::hasInstance());
    }
}

} // namespace
} // namespace ZuEngine

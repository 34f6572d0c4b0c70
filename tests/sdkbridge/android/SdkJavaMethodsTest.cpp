/*
 * Holds three things to one another: the signature table in SdkJavaMethods, the Java calls the
 * native layer makes, and the classes of the recording double. The fixture gives each test a reset
 * double and a new native layer; operations run against it, the double notes the declared
 * descriptor of what ran, and the tests compare those notes with the table in both directions.
 * Callback proxies are compared with the table without being called. The last tests pin the error
 * texts for failed lookups and misfitting calls. A take covers what ran since the previous one, so
 * the order of takes matters.
 */
#include "NativeCallCases.h"
#include "SdkDoubleFixture.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/android/AndroidJavaCallbacks.h"
#include "sdkbridge/android/SdkJavaMethods.h"

#include <set>
#include <sstream>

using namespace Zorbel;

namespace {

// The single space between name and descriptor has to match the lines of takeSignatures, because
// the two are compared as whole strings.
std::string Key(std::string_view pName, std::string_view pDescriptor) {
    return std::string(pName) + " " + std::string(pDescriptor);
}

// The table's entry-object methods as "name descriptor", resolved for the build's root package.
std::set<std::string> TableEntryMethods(const std::string& pRoot) {
    std::set<std::string> out;
    // Static methods and methods of other classes stay out of the set, since the operations are
    // expected to run instance methods of the entry object.
    for (const SdkJavaMethod& m : SdkJavaMethods::CALLED) {
        if (m.Class == SdkJavaMethods::ENTRY && !m.Static)
            out.insert(Key(m.Name, SdkJavaMethods::ResolvedDescriptor(m, pRoot)));
    }
    return out;
}

} // namespace

class SdkJavaMethodFidelity : public test::SdkDoubleFixture {
protected:
    // The declared descriptors of the methods the double ran since the last take.
    std::vector<std::string> TakeSignatures() {
        // One signature per line of the double's text; an empty text gives an empty vector.
        std::vector<std::string> lines;
        std::istringstream text(mDouble.CallStatic<std::string>("takeSignatures").Value());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
};

// Every operation of the native layer, run against the double, lands on a Java method whose declared
// descriptor is one of the table's, and every entry-object method of the table is used by some operation.
TEST_F(SdkJavaMethodFidelity, EveryBridgeCallRunsAMethodOfTheTable) {
    const std::string root = mNative->RootPackage();
    const std::set<std::string> table = TableEntryMethods(root);
    std::set<std::string> seen;
    // Takes after each operation, so that a signature missing from the table is reported with the
    // operation that ran it.
    auto collect = [&](const std::string& pWhat) {
        for (const std::string& signature : TakeSignatures()) {
            EXPECT_TRUE(table.count(signature) == 1) << pWhat << " ran " << signature << ", not in the table";
            seen.insert(signature);
        }
    };
    // Drops what was recorded while SetUp built the native layer; otherwise it would be charged to
    // the first case.
    TakeSignatures();
    for (const auto& c : test::Cases()) {
        c.Run(*mNative);
        collect(c.Name);
    }
    // Init makes several Java calls and ShowNativeAd needs a rect transform, so both are run by
    // hand after the cases.
    mNative->Init();
    collect("Init");
    auto object = rk::GameObject::CreateDetached("NativeAdArea");
    mNative->ShowNativeAd(rk::RectTransform::Of(object.get()), nullptr, "pos");
    collect("ShowNativeAd");
    // The opposite direction: a table entry that no operation reached is reported as well.
    for (const std::string& entry : table)
        EXPECT_TRUE(seen.count(entry) == 1) << entry << " is in the table but no operation calls it";
    EXPECT_TRUE(Errors().empty());
}

// The double declares every method of the table with exactly the table's descriptor, on the class the table
// names: the double cannot drift from the signatures the bridge calls (or implements) unnoticed.
TEST_F(SdkJavaMethodFidelity, TheDoubleDeclaresEveryMethodOfTheTable) {
    const std::string root = mNative->RootPackage();
    // The ASSERT inside the lambda leaves just the lambda, so a class that is not found does not
    // stop the check of the remaining methods.
    auto check = [&](const SdkJavaMethod& pMethod) {
        const std::string className = SdkJavaMethods::ClassName(pMethod, root);
        auto found = rk::JavaClass::Find(className);
        ASSERT_TRUE(found) << found.Error();
        std::string error;
        EXPECT_TRUE(found.Value().HasMethod(pMethod.Name, SdkJavaMethods::ResolvedDescriptor(pMethod, root),
                                            pMethod.Static, &error))
            << error;
    };
    for (const SdkJavaMethod& m : SdkJavaMethods::CALLED)
        check(m);
    // These are the callback methods that Java calls and the bridge's proxies answer.
    for (const SdkJavaMethod& m : SdkJavaMethods::IMPLEMENTED)
        check(m);
}

// The bridge's proxies bind a handler for every callback method of the table, with argument and result types
// that fit its descriptor, and nothing else.
TEST_F(SdkJavaMethodFidelity, TheBridgesProxiesImplementEveryCallbackMethodOfTheTable) {
    const std::string root = mNative->RootPackage();
    const std::vector<std::shared_ptr<rk::JavaProxy>> proxies = {
        MakeAndroidJavaCallback(root, std::make_shared<AndroidProxyCallback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidBannerADZRBAdCallback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidInterADZRBAdCallback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidRewardADZRBAdCallback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidZRBCommonCalllback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidZRBUserSourceCalllback>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidZRBUserSourceCalllbackWithCampaignName>()),
        MakeAndroidJavaCallback(root, std::make_shared<AndroidFunctionSwitchCalllback>()),
    };
    // Each proxy is held to the full method set of its interface, even where two proxies share one
    // interface.
    for (const auto& proxy : proxies) {
        size_t methods = 0;
        for (const SdkJavaMethod& m : SdkJavaMethods::IMPLEMENTED) {
            if (SdkJavaMethods::ClassName(m, root) != proxy->InterfaceName()) continue;
            ++methods;
            const std::string descriptor = SdkJavaMethods::ResolvedDescriptor(m, root);
            EXPECT_TRUE(proxy->Handles(m.Name, descriptor))
                << proxy->InterfaceName() << "." << m.Name << descriptor << " has no fitting handler";
        }
        // With no matching table entry the inner loop would compare nothing, and a proxy without
        // handlers would pass.
        EXPECT_GT(methods, 0u) << proxy->InterfaceName() << " is not in the table";
        // The loop has shown that each table method is handled, so an equal count rules out extra
        // handlers.
        EXPECT_EQ(proxy->BoundCount(), methods) << proxy->InterfaceName() << " binds methods the table lacks";
    }
}

// The lookup goes by name and full descriptor together, so a method with the right name but
// another parameter type is not found. The error spells out class, name and descriptor, and says
// "static" when a static method was asked for.
TEST_F(SdkJavaMethodFidelity, AMissingMethodIsNamedWithItsFullDescriptor) {
    // The entry object has levelStart(String) but no levelStart(int).
    const auto result = mNative->jo().CallExact("levelStart", "(I)V", 7);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.Error(), "no such method com.roomkick.sdkdouble.AUOK.levelStart(I)V");
    std::string error;
    EXPECT_FALSE(rk::JavaClass::Find("com.roomkick.sdkdouble.AUOK")
                     .Value()
                     .HasMethod("getInstance", "()Ljava/lang/Object;", true, &error));
    EXPECT_EQ(error, "no such static method com.roomkick.sdkdouble.AUOK.getInstance()Ljava/lang/Object;");
}

TEST_F(SdkJavaMethodFidelity, ArgumentsThatDoNotFitTheDescriptorAreRefusedBeforeTheCall) {
    // Descriptor is what the call claims to match, Call passes the misfitting arguments, and Error
    // is a fragment expected in the message.
    struct Case {
        const char* Descriptor;
        std::function<rk::JavaResult<void>(const rk::JavaObject&, const char*)> Call;
        const char* Error;
    };
    const Case cases[] = {
        {"(Ljava/lang/String;)V",
         [](const rk::JavaObject& o, const char* d) { return o.CallExact("levelStart", d, 7); },
         "argument 1 is passed as I, declared Ljava/lang/String;"},
        {"(Ljava/lang/String;I)V",
         [](const rk::JavaObject& o, const char* d) { return o.CallExact("levelEnd", d, std::string("1")); },
         "the call passes 1 arguments, the method takes more"},
        {"(I)V",
         [](const rk::JavaObject& o, const char* d) { return o.CallExact("LogTrackingEvent", d, 1, 2); },
         "the call passes 2 arguments, the method takes 1"},
        {"()Z", [](const rk::JavaObject& o, const char* d) { return o.CallExact("isRewardAdReady", d); },
         "the result is taken as V, declared Z"},
    };
    for (const Case& c : cases) {
        const auto result = c.Call(mNative->jo(), c.Descriptor);
        ASSERT_FALSE(result) << c.Descriptor;
        EXPECT_NE(result.Error().find(c.Error), std::string::npos) << result.Error();
    }
    // Checked once after the loop, as one recorded call from any case would show here.
    EXPECT_TRUE(TakeCalls().empty()) << "a refused call never reaches Java";
}

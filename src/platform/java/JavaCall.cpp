/*
 * Holds the steps of a call from C++ into Java. JavaCallArgs collects the values with one type
 * descriptor each, JavaClassState turns a method name and those descriptors into a method id,
 * JavaInvoke makes the call, and the JavaTake functions convert an object result. Two markers
 * stand beside real descriptors: "N" for a null argument, which has no type, and "L*" for a result
 * that may be any object. Java exceptions are taken right after the JNI calls that raise them and
 * travel on as error text. The arguments must outlive the call, since they own the local
 * references passed to it.
 */
#include "platform/java/JavaCall.h"

#include "platform/java/JavaCache.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaHashMap.h"
#include "platform/java/JavaHelper.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaProxy.h"
#include "platform/java/JavaString.h"
#include "platform/java/JavaVm.h"

namespace rk::detail {

JNIEnv* JavaCurrentEnv() {
    return JavaVm::Env();
}

// Takes a global reference of its own, so pClass stays the caller's and this state can be used
// from other threads.
JavaClassState::JavaClassState(JNIEnv* pEnv, jclass pClass, std::string pName)
    : mClass(static_cast<jclass>(pEnv->NewGlobalRef(pClass))), mName(std::move(pName)) {}

// The environment is fetched afresh because a JNIEnv belongs to one thread and the last owner may
// let go on another. Without one no JNI call is possible and the delete is skipped.
JavaClassState::~JavaClassState() {
    if (mClass == nullptr) return;
    if (JNIEnv* env = JavaVm::Env()) env->DeleteGlobalRef(mClass);
}

// Tries the exact signature first, then asks the Java-side finder for a method that accepts these
// arguments. Returns null with pError set when both find nothing. Only successes are cached, so a
// failed lookup is repeated on the next call.
jmethodID JavaClassState::Lookup(JNIEnv* pEnv, std::string_view pName, const std::vector<std::string>& pArgs,
                                 std::string_view pResult, bool pStatic, std::string& pError) {
    std::string signature = "(";
    // JNI matches descriptors literally, so a call with an "N" argument or an "L*" result cannot
    // be looked up directly and goes straight to the finder.
    bool exactPossible = pResult != "L*";
    for (const auto& arg : pArgs) {
        exactPossible = exactPossible && arg != "N";
        signature += arg == "N" ? std::string("Ljava/lang/Object;") : arg;
    }
    signature += ')';
    signature += pResult;
    std::string key;
    key.reserve(pName.size() + signature.size() + 2);
    // An instance method add taking "I" and "J" and returning "Z" gets the key "Iadd(IJ)Z".
    // LookupExact uses lower-case prefixes: an entry made here may be a merely compatible method,
    // which an exact lookup must not receive.
    key += pStatic ? 'S' : 'I';
    key += pName;
    key += signature;
    if (jmethodID cached = Cached(key)) return cached;

    // A string_view need not end in a zero byte, which the JNI functions require.
    const std::string name(pName);
    jmethodID method = nullptr;
    if (exactPossible) {
        method = pStatic ? pEnv->GetStaticMethodID(mClass, name.c_str(), signature.c_str())
                         : pEnv->GetMethodID(mClass, name.c_str(), signature.c_str());
        if (method == nullptr) JavaException::Take(pEnv); // NoSuchMethodError: try a compatible method
    }
    if (method == nullptr) {
        std::string helperError;
        const JavaHelper* helper = JavaHelper::Get(pEnv, &helperError);
        if (helper == nullptr) {
            pError = "no method with this exact signature (" + helperError + ")";
            return nullptr;
        }
        const JavaCache* cache = JavaCache::Get(pEnv);
        if (cache == nullptr) {
            pError = "Java core classes unavailable";
            return nullptr;
        }
        // The finder receives the descriptors as passed, "N" included, not the signature built
        // above.
        JavaLocalRef<jobjectArray> descriptors(
            pEnv, pEnv->NewObjectArray(static_cast<jsize>(pArgs.size()), cache->StringClass, nullptr));
        // From here on the first error is kept and the steps after it are skipped, so that no
        // further lookup work runs on incomplete arguments.
        std::string error = JavaException::Take(pEnv);
        for (size_t i = 0; error.empty() && i < pArgs.size(); ++i) {
            JavaLocalRef<jstring> text(pEnv, JavaString::ToJava(pEnv, pArgs[i], &error));
            if (text) pEnv->SetObjectArrayElement(descriptors.Get(), static_cast<jsize>(i), text.Get());
            if (error.empty()) error = JavaException::Take(pEnv);
        }
        JavaLocalRef<jstring> methodName(pEnv,
                                         error.empty() ? JavaString::ToJava(pEnv, name, &error) : nullptr);
        JavaLocalRef<jstring> result(pEnv,
                                     error.empty() ? JavaString::ToJava(pEnv, pResult, &error) : nullptr);
        if (error.empty()) {
            JavaLocalRef<jobject> reflected(
                pEnv, pEnv->CallStaticObjectMethod(helper->MethodFinderClass, helper->FindMethod, mClass,
                                                   methodName.Get(), descriptors.Get(), result.Get(),
                                                   pStatic ? JNI_TRUE : JNI_FALSE));
            error = JavaException::Take(pEnv);
            // The finder can also report a miss by returning null without throwing.
            if (error.empty() && !reflected) error = "no such method " + mName + "." + name + signature;
            if (error.empty()) {
                // Turns the reflected method object into an id that the ordinary Call functions
                // accept.
                method = pEnv->FromReflectedMethod(reflected.Get());
                error = JavaException::Take(pEnv);
            }
        }
        if (method == nullptr) {
            pError = error.empty() ? "no such method " + mName + "." + name + signature : error;
            return nullptr;
        }
    }
    Remember(std::move(key), method);
    return method;
}

// Uses the caller's descriptor as it stands, with no search for a compatible method. A static
// parseInt with "(Ljava/lang/String;)I" is cached as "sparseInt(Ljava/lang/String;)I".
jmethodID JavaClassState::LookupExact(JNIEnv* pEnv, std::string_view pName, std::string_view pDescriptor,
                                      bool pStatic, std::string& pError) {
    std::string key;
    key.reserve(pName.size() + pDescriptor.size() + 2);
    key += pStatic ? 's' : 'i';
    key += pName;
    key += pDescriptor;
    if (jmethodID cached = Cached(key)) return cached;
    const std::string name(pName);
    const std::string descriptor(pDescriptor);
    jmethodID method = pStatic ? pEnv->GetStaticMethodID(mClass, name.c_str(), descriptor.c_str())
                               : pEnv->GetMethodID(mClass, name.c_str(), descriptor.c_str());
    if (method == nullptr) {
        JavaException::Take(pEnv); // the NoSuchMethodError says less than this line
        pError = std::string("no such ") + (pStatic ? "static " : "") + "method " + mName + "." + name +
                 descriptor;
        return nullptr;
    }
    Remember(std::move(key), method);
    return method;
}

// Null means not cached yet; it cannot be a stored value, because both lookups return before
// Remember when they have no id.
jmethodID JavaClassState::Cached(const std::string& pKey) {
    std::lock_guard lock(mMutex);
    auto found = mMethods.find(pKey);
    return found != mMethods.end() ? found->second : nullptr;
}

// The lock is not held during the lookup itself, so two threads may resolve the same key; emplace
// then keeps the first entry.
void JavaClassState::Remember(std::string pKey, jmethodID pMethod) {
    std::lock_guard lock(mMutex);
    mMethods.emplace(std::move(pKey), pMethod);
}

namespace {

// The descriptor of one type at pAt ("I", "Ljava/lang/String;", "[I"); empty when malformed.
std::string_view NextType(std::string_view pText, size_t& pAt) {
    // Moves pAt past the type it returns. In "(I[Ljava/lang/String;)V" from position 2, the
    // bracket is skipped, the ';' is found at 20, and "[Ljava/lang/String;" is returned with pAt
    // at 21, on the ')'.
    const size_t start = pAt;
    while (pAt < pText.size() && pText[pAt] == '[')
        ++pAt;
    if (pAt >= pText.size()) return {};
    if (pText[pAt] == 'L') {
        const size_t end = pText.find(';', pAt);
        if (end == std::string_view::npos) return {};
        pAt = end + 1;
    } else {
        // Any other character counts as a one-letter type, which also lets 'V' through as a
        // result.
        ++pAt;
    }
    return pText.substr(start, pAt - start);
}

// Arrays are objects in Java, so null fits "[I" but not "I".
bool IsObjectType(std::string_view pType) {
    return !pType.empty() && (pType[0] == 'L' || pType[0] == '[');
}

} // namespace

// Returns an empty text when the call fits. Arguments "I" and "N" with result "V" fit
// "(ILjava/lang/String;)V"; against "(IJ)V" the answer is "argument 2 is passed as null, declared
// J". Other types are compared as text, so a String passed where Object is declared is a mismatch.
std::string JavaDescriptorMismatch(const std::vector<std::string>& pArgs, std::string_view pResult,
                                   std::string_view pDescriptor) {
    if (pDescriptor.empty() || pDescriptor[0] != '(') return "malformed descriptor";
    size_t at = 1;
    size_t index = 0;
    while (at < pDescriptor.size() && pDescriptor[at] != ')') {
        const std::string_view declared = NextType(pDescriptor, at);
        if (declared.empty()) return "malformed descriptor";
        if (index >= pArgs.size())
            return "the call passes " + std::to_string(pArgs.size()) + " arguments, the method takes more";
        // Advancing the index here makes the number in the message below count from one.
        const std::string& passed = pArgs[index++];
        const bool fits = passed == "N" || passed == "L*" ? IsObjectType(declared) : passed == declared;
        if (!fits)
            return "argument " + std::to_string(index) + " is passed as " +
                   (passed == "N" ? "null" : passed) + ", declared " + std::string(declared);
    }
    // The loop also ends when the text runs out before a ')'.
    if (at >= pDescriptor.size()) return "malformed descriptor";
    if (index != pArgs.size())
        return "the call passes " + std::to_string(pArgs.size()) + " arguments, the method takes " +
               std::to_string(index);
    ++at;
    // Exactly one type must follow the ')' and end the text: "()" and "()VI" are both malformed.
    const std::string_view declared = NextType(pDescriptor, at);
    if (declared.empty() || at != pDescriptor.size()) return "malformed descriptor";
    const bool fits = pResult == "L*" ? IsObjectType(declared) : pResult == declared;
    if (!fits)
        return "the result is taken as " + std::string(pResult) + ", declared " + std::string(declared);
    return {};
}

// Releases only the references made or taken over for this call. Those of handles and proxies are
// not in Locals.
JavaCallArgs::~JavaCallArgs() {
    for (jobject local : Locals)
        Env->DeleteLocalRef(local);
}

// Descriptors and Values grow in step, one entry each per argument, so the same index describes
// the same argument in both. The other Add methods keep this even when a value could not be made.
void JavaCallArgs::AddPrimitive(std::string pDescriptor, jvalue pValue) {
    Descriptors.push_back(std::move(pDescriptor));
    Values.push_back(pValue);
}

// With pOwned the local reference passes to this object and is deleted with it. A null is recorded
// as "N" whatever descriptor came along, so it can match a parameter of any object type.
void JavaCallArgs::AddObject(std::string pDescriptor, jobject pObject, bool pOwned) {
    if (pOwned && pObject != nullptr) Locals.push_back(pObject);
    jvalue v{};
    v.l = pObject;
    Descriptors.push_back(pObject == nullptr ? std::string("N") : std::move(pDescriptor));
    Values.push_back(v);
}

void JavaCallArgs::AddString(std::string_view pText) {
    std::string error;
    // After an earlier error no more Java objects are created; the argument is still recorded, as
    // null.
    jstring text = Error.empty() ? JavaString::ToJava(Env, pText, &error) : nullptr;
    // The value is not pushed yet, hence the plus one: a failing third argument reads "argument
    // 3".
    if (!error.empty()) Fail("argument " + std::to_string(Values.size() + 1) + ": " + error);
    jvalue v{};
    v.l = text;
    if (text != nullptr) Locals.push_back(text);
    // A string argument keeps its declared type even when it could not be made.
    Descriptors.emplace_back("Ljava/lang/String;");
    Values.push_back(v);
}

// The type recorded is HashMap itself, so Lookup finds a method that declares a Map parameter
// through the finder, not by exact signature.
void JavaCallArgs::AddStringMap(const std::vector<std::pair<std::string_view, std::string_view>>& pPairs) {
    std::string error;
    jobject map = Error.empty() ? JavaHashMap::NewLocal(Env, pPairs, error) : nullptr;
    if (!error.empty()) Fail("argument " + std::to_string(Values.size() + 1) + ": " + error);
    jvalue v{};
    v.l = map;
    if (map != nullptr) Locals.push_back(map);
    Descriptors.emplace_back("Ljava/util/HashMap;");
    Values.push_back(v);
}

// Not owned: the handle keeps its reference and must live until the call is done.
void JavaCallArgs::AddHandle(const JavaObject& pObject) {
    AddObject("L" + pObject.DeclaredType() + ";", pObject.Get(), false);
}

void JavaCallArgs::AddProxy(const std::shared_ptr<JavaProxy>& pProxy) {
    if (!pProxy) {
        // The empty descriptor is never used, as AddObject replaces it with "N" for a null.
        AddObject("", nullptr, false);
        return;
    }
    JavaResult<JavaObject> object =
        Error.empty() ? pProxy->CreateJavaObject() : JavaResult<JavaObject>::Failure(Error);
    if (!object) Fail("argument " + std::to_string(Values.size() + 1) + " (proxy): " + object.Error());
    // Keep holds the Java object until the arguments are destroyed, so the raw reference put into
    // the value stays valid during the call.
    auto kept = std::make_shared<JavaObject>(object.Value());
    Keep.push_back(kept);
    jvalue v{};
    v.l = kept->Get();
    Descriptors.push_back("L" + kept->DeclaredType() + ";");
    Values.push_back(v);
}

// Text for messages, not a JNI descriptor: it has no result type, and arguments "I" and "N" give
// "(Inull)".
std::string JavaCallArgs::Signature() const {
    std::string text = "(";
    for (const auto& d : Descriptors)
        text += d == "N" ? std::string("null") : d;
    return text + ")";
}

// A null pTarget selects a static call on pClass, so a caller must reject a null object before an
// instance call. Returns false with the exception's text in pError if Java threw. An object result
// is a local reference that the caller must release.
bool JavaInvoke(JNIEnv* pEnv, jclass pClass, jobject pTarget, jmethodID pMethod, char pKind,
                const jvalue* pArgs, jvalue& pOut, std::string& pError) {
    pOut = jvalue{};
    if (pTarget == nullptr) {
        switch (pKind) {
        case 'V':
            pEnv->CallStaticVoidMethodA(pClass, pMethod, pArgs);
            break;
        case 'Z':
            pOut.z = pEnv->CallStaticBooleanMethodA(pClass, pMethod, pArgs);
            break;
        case 'I':
            pOut.i = pEnv->CallStaticIntMethodA(pClass, pMethod, pArgs);
            break;
        case 'J':
            pOut.j = pEnv->CallStaticLongMethodA(pClass, pMethod, pArgs);
            break;
        case 'F':
            pOut.f = pEnv->CallStaticFloatMethodA(pClass, pMethod, pArgs);
            break;
        case 'D':
            pOut.d = pEnv->CallStaticDoubleMethodA(pClass, pMethod, pArgs);
            break;
        // Each kind without a case of its own is called as returning an object.
        default:
            pOut.l = pEnv->CallStaticObjectMethodA(pClass, pMethod, pArgs);
            break;
        }
    } else {
        switch (pKind) {
        case 'V':
            pEnv->CallVoidMethodA(pTarget, pMethod, pArgs);
            break;
        case 'Z':
            pOut.z = pEnv->CallBooleanMethodA(pTarget, pMethod, pArgs);
            break;
        case 'I':
            pOut.i = pEnv->CallIntMethodA(pTarget, pMethod, pArgs);
            break;
        case 'J':
            pOut.j = pEnv->CallLongMethodA(pTarget, pMethod, pArgs);
            break;
        case 'F':
            pOut.f = pEnv->CallFloatMethodA(pTarget, pMethod, pArgs);
            break;
        case 'D':
            pOut.d = pEnv->CallDoubleMethodA(pTarget, pMethod, pArgs);
            break;
        default:
            pOut.l = pEnv->CallObjectMethodA(pTarget, pMethod, pArgs);
            break;
        }
    }
    pError = JavaException::Take(pEnv);
    if (!pError.empty()) {
        // A JNI call that threw returns garbage; make sure no stray reference is kept.
        if (pKind == 'L' && pOut.l != nullptr) pEnv->DeleteLocalRef(pOut.l);
        pOut = jvalue{};
        return false;
    }
    return true;
}

// Takes over pLocal and releases it on every path. A null result gives an empty string and no
// error.
std::string JavaTakeString(JNIEnv* pEnv, jobject pLocal, std::string& pError) {
    JavaLocalRef<jobject> owned(pEnv, pLocal);
    // Tested before the type check because IsInstanceOf answers true for null.
    if (!owned) return {};
    const JavaCache* cache = JavaCache::Get(pEnv);
    // The cast to jstring below checks nothing by itself, and a method found for a loosely typed
    // result may return another class.
    if (cache == nullptr || !pEnv->IsInstanceOf(owned.Get(), cache->StringClass)) {
        pError = "the result is a " + (cache ? cache->ClassNameOf(pEnv, owned.Get()) : std::string("?")) +
                 ", not a String";
        return {};
    }
    return JavaString::FromJava(pEnv, static_cast<jstring>(owned.Get()));
}

// Takes over pLocal: the handle is made while the local reference is still valid, and that
// reference is then released.
JavaObject JavaTakeObject(JNIEnv* pEnv, jobject pLocal) {
    JavaLocalRef<jobject> owned(pEnv, pLocal);
    return JavaObject::FromRef(owned.Get());
}

// There is no type to check for a plain object, so the error text stays unused and a null result
// counts as success too.
JavaResult<JavaObject> JavaReturn<JavaObject>::Make(JNIEnv* pEnv, const jvalue& pValue, std::string&) {
    return JavaResult<JavaObject>::Success(JavaTakeObject(pEnv, pValue.l));
}

} // namespace rk::detail

/*
 * Holds Java objects through shared global references and looks up the class data that calls on
 * them need. Copies of a handle share one GlobalRef, so they also share the class state that
 * ClassState fills on first use. The declared type belongs to the handle instead, which lets As
 * change it without touching the Java object.
 */
#include "platform/java/JavaObject.h"

#include "platform/java/JavaCache.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLocalRef.h"
#include "platform/java/JavaVm.h"

#include <algorithm>

namespace rk {

namespace {

std::string Slashed(std::string_view pName) {
    std::string out(pName);
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

} // namespace

JavaObject::GlobalRef::GlobalRef(JNIEnv* pEnv, jobject pRef) : Ref(pEnv->NewGlobalRef(pRef)) {}

JavaObject::GlobalRef::~GlobalRef() {
    // FromRef drops a GlobalRef whose Ref is null, so Class is still empty here.
    if (Ref == nullptr) return;
    Class.reset();
    if (JNIEnv* env = JavaVm::Env()) env->DeleteGlobalRef(Ref);
}

JavaObject JavaObject::FromRef(jobject pRef, std::string_view pType) {
    JavaObject object;
    if (!pType.empty()) object.mType = Slashed(pType);
    JNIEnv* env = JavaVm::Env();
    if (pRef == nullptr || env == nullptr) return object;
    auto ref = std::make_shared<GlobalRef>(env, pRef);
    // NewGlobalRef can give null, for example when memory runs out; the result is then the null
    // handle, though it keeps its declared type.
    if (ref->Ref != nullptr) object.mRef = std::move(ref);
    return object;
}

JavaObject JavaObject::As(std::string_view pType) const {
    JavaObject copy = *this;
    copy.mType = pType.empty() ? std::string("java/lang/Object") : Slashed(pType);
    return copy;
}

bool JavaObject::IsSameObject(const JavaObject& pOther) const {
    // With a null on either side the answer needs no VM: null and null give true, null and
    // non-null give false.
    if (IsNull() || pOther.IsNull()) return IsNull() == pOther.IsNull();
    JNIEnv* env = JavaVm::Env();
    return env != nullptr && env->IsSameObject(Get(), pOther.Get()) == JNI_TRUE;
}

// Callers must rule out the null handle first, since mRef is dereferenced unchecked.
std::shared_ptr<detail::JavaClassState> JavaObject::ClassState(std::string& pError) const {
    JNIEnv* env = JavaVm::Env();
    if (env == nullptr) {
        pError = "no Java VM";
        return nullptr;
    }
    // Held through the lookup, so threads sharing this object build its class state once. A
    // failure stores nothing, and the next call tries again.
    std::lock_guard lock(mRef->Mutex);
    if (mRef->Class) return mRef->Class;
    const JavaCache* cache = JavaCache::Get(env);
    if (cache == nullptr) {
        pError = "Java core classes unavailable";
        return nullptr;
    }
    JavaLocalRef<jclass> type(env, env->GetObjectClass(mRef->Ref));
    pError = JavaException::Take(env);
    if (!pError.empty()) return nullptr;
    mRef->Class =
        std::make_shared<detail::JavaClassState>(env, type.Get(), cache->ClassNameOf(env, mRef->Ref));
    return mRef->Class;
}

JavaResult<std::string> JavaObject::ClassName() const {
    if (IsNull()) return JavaResult<std::string>::Failure("null Java object");
    std::string error;
    auto state = ClassState(error);
    if (!state) return JavaResult<std::string>::Failure(error);
    return JavaResult<std::string>::Success(state->Name());
}

JavaResult<std::string> JavaObject::ToString() const {
    return Call<std::string>("toString");
}

} // namespace rk

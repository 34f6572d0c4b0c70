#pragma once

#include <memory>

/// Base of a plain (non-component) single object, created on first access with T's parameterless
/// constructor and kept for the rest of the process. T is the derived class itself.
template <class T>
class NormalSingleton {
public:
    /// The one T, created on first access.
    static T* Instance() {
        if (mInstance == nullptr) mInstance.reset(new T());
        return mInstance.get();
    }

protected:
    NormalSingleton() = default;

private:
    static inline std::unique_ptr<T> mInstance;
};

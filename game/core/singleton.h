// The plain singleton base of the managers: created on first use with field defaults,
// registered so that a test can tear it down.
#pragma once

#include "engine/core/singletons.h"

namespace game {

class ISingleton {
public:
    virtual ~ISingleton() = default;
};

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!instance_) {
            instance_ = new T();
            engine::Singletons::Register([] {
                delete instance_;
                instance_ = nullptr;
            });
        }
        return *instance_;
    }
    static bool HasInstance() { return instance_ != nullptr; }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace game

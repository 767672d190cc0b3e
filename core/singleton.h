#pragma once
// Base of a plain-object singleton: T is built with its default constructor on
// first use and lives until the process ends.
//
//   class Observer : public Singleton<Observer> { ... };
//   Observer::Instance().Notify(ObserverName::END_LOADING);

template <class T>
class Singleton {
public:
    // Never null, so a reference.
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
};

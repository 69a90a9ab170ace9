// GlobalOwner: the owner of a module's process-wide object (the chain paks, the
// shared surfaces and the like).
//
// It holds at most one object, made elsewhere (std::make_unique) and handed over
// by assignment; assigning another object, nullptr or reset() frees the one held.
// The module's end resets it, so every object is freed there. The owner itself is
// trivially destructible: a process that ends without the module end (an exit
// from a prompt or a build command) leaves the object as it is, because what its
// destructor would use (the logs, the pak registry, the GL context) may already be
// gone by then, and the object stays reachable for leak checkers.
#pragma once

#include <cstddef>
#include <memory>

namespace foundation {

template <typename T>
class GlobalOwner {
 public:
  constexpr GlobalOwner() = default;
  GlobalOwner(const GlobalOwner&) = delete;
  GlobalOwner& operator=(const GlobalOwner&) = delete;

  GlobalOwner& operator=(std::unique_ptr<T> object) {
    reset(object.release());
    return *this;
  }
  GlobalOwner& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  // Frees the object held and takes the new one (nil: none).
  void reset(T* object = nullptr) {
    T* old = object_;
    object_ = object;
    delete old;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  friend bool operator==(const GlobalOwner& owner, std::nullptr_t) { return owner.object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace foundation

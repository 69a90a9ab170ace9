// Named registers of live objects for memory diagnostics.
//
// A TObjLog lists the objects of one kind that are alive (picture sets, layers,
// picture registrations). Creating code adds an object, freeing code removes it;
// the module that owns the register dumps it to log channel 9 at its end, which
// makes every object still alive show up as a leak line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

class TObjLog {
 public:
  TObjLog(std::string name, uint32_t size_per_object);
  virtual ~TObjLog() = default;
  TObjLog(const TObjLog&) = delete;
  TObjLog& operator=(const TObjLog&) = delete;

  // Appends the object; an object already listed fails an assertion (unit U_prmem).
  void Add(const void* object);
  // Removes the object; an object not listed fails an assertion (unit U_prmem).
  void Remove(const void* object);
  // "start of <name>", one DumpObject line per listed object, "end of <name>".
  void Dump();
  // Describes one object on channel 9; subclasses say more about their kind.
  virtual void DumpObject(const void* object);

  const std::string& name() const { return name_; }
  uint32_t size_per_object() const { return size_; }
  const std::vector<const void*>& objects() const { return objects_; }

 private:
  std::string name_;
  std::vector<const void*> objects_;
  uint32_t size_;
};

}  // namespace foundation

// TObjLog: a named register of live objects, dumped to log channel 9 for memory
// diagnostics. Subclasses describe their objects in DumpObject.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace foundation {

// A register of live objects of one kind, with their size for the memory totals.
class TObjLog {
 public:
  TObjLog(std::string name, uint32_t size);
  virtual ~TObjLog() = default;

  // Registers an object; one already listed fails with an assertion (unit U_prmem).
  void Add(const void* object);
  // Forgets an object; one not listed fails with an assertion (unit U_prmem).
  void Remove(const void* object);
  // "start of " + name, every object in list order, "end of " + name.
  void Dump();
  // One object's line of the dump.
  virtual void DumpObject(const void* object);

  // The register's name.
  const std::string& Name() const { return name_; }
  const std::vector<const void*>& Objects() const { return objects_; }
  uint32_t SizePerObject() const { return size_; }

 protected:
  std::string name_;
  std::vector<const void*> objects_;
  uint32_t size_;
};

}  // namespace foundation

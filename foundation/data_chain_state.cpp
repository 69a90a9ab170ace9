/*
 * Defines the one data chain record that the header declares.
 */
#include "foundation/data_chain_state.h"

namespace foundation {

TDataChain DataChain;

}  // namespace foundation

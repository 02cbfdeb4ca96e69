#pragma once
// [SECTION] ModalComponent: a plain class of the shared code, without fields or behaviour.

namespace Pomelix {

/// Not a component: nothing to place, nothing to run.
class ModalComponent {};

}  // namespace Pomelix

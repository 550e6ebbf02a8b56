/*
 * Registers RagdollBalanceValues with the engine as a data asset type.
 */
#include "game/ragdoll/RagdollBalanceValues.h"

REGISTER_DATA_ASSET(RagdollBalanceValues);

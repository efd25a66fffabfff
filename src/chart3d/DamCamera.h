// The engine's camera: eye, view direction, field of view and tolerances in integer fixed point
// (damFixed; directions x 64; planes x 16; angles as indices of the 512-entry tables), the four
// side planes of the view frustum and the visibility of tiles and super-tiles.
#pragma once
#include "chart3d/DamTypes.h"

struct CDamCamera
{
    int32_t eyeX, eyeY, eyeZ;          // fixed, W3D
    int32_t relEyeX, relEyeY, relEyeZ; // eye minus the tile being refined
    int32_t dirX, dirY, dirZ;          // x 64
    int32_t halfHAngle, halfVAngle;    // table indices
    int32_t plane[4][3];               // left, right, top, bottom; x 16
    int32_t exaggeration;              // fixed
    int32_t screenError;               // fixed, pixels
    int32_t focalFactor;               // fixed
    float lightX, lightY, lightZ;
    float reserved;
    int32_t w3dScale; // x 256
};

extern CDamCamera gDamCamera;

void DamCamera_DamCamera(CDamCamera* c);
void DamCamera_SetViewDirection(CDamCamera* c, float x, float y, float z);
void DamCamera_SetLightDir(CDamCamera* c, float x, float y, float z);
int DamCamera_BoxIsInViewFrustum(const CDamCamera* c, int32_t cx, int32_t cy, int32_t cz, int32_t halfX,
                                 int32_t halfY, int32_t heightTerm, int32_t maxDistance);
int DamCamera_TileIsInViewFrustum(CDamCamera* c, int tile, int32_t maxDistance);
int DamCamera_SuperTileIsInViewFrustum(CDamCamera* c, int supertile, int32_t maxDistance);
int DamCamera_GetTilesInViewFrustum(CDamCamera* c, int32_t maxDistance, int* list, int capacity);
// A float times 64 rounded half away from zero, as the direction components are kept.
int32_t DamCamera_nDir64(float v);

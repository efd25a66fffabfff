// The built-in magnetic field models (generated at build time from data/WMM*.COF), oldest
// first. Coefficients are Schmidt semi-normalised already: g(n,m) at c[m][n], h(n,m) at
// c[n][m-1]; cd holds the secular variations per year in the same places. nT.
#pragma once

constexpr int MAGVAR_MAX_DEGREE = 12;
constexpr int MAGVAR_MODEL_COUNT = 3;
constexpr double MAGVAR_MODEL_YEARS = 5.0; // each model serves five years from its epoch

struct MAGVAR_MODEL
{
    double dEpoch; // decimal year
    double c[MAGVAR_MAX_DEGREE + 1][MAGVAR_MAX_DEGREE + 1];
    double cd[MAGVAR_MAX_DEGREE + 1][MAGVAR_MAX_DEGREE + 1];
};

extern const MAGVAR_MODEL g_aMagvarModels[MAGVAR_MODEL_COUNT];

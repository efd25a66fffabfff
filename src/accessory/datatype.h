// Descriptors of serialisable data types: identity, format and unit, and the callbacks that
// serialise, measure, free and convert a value. Every callback returns an int; a negative
// result is an error. No descriptor in this build uses them; the link cipher's envelope
// (u_ipcrypt.h) fills the callback slots of one whose first member type is its payload.
#pragma once
#include "lsvc/l_types.h"

enum G_DATA_FORMAT
{
    G_DF_UNDEFINED,
    G_DF_UNSIGNED64,
    G_DF_SIGNED64,
    G_DF_DOUBLE,
    G_DF_UNSIGNED32,
    G_DF_SIGNED32,
    G_DF_ENUM,
    G_DF_FLOAT,
    G_DF_VOID_POINTER,
    G_DF_BOOLEAN,
    G_DF_UNSIGNED16,
    G_DF_SIGNED16,
    G_DF_UNSIGNED8,
    G_DF_SIGNED8,
    G_DF_STRING,
    G_DF_WSTRING,
    G_DF_BUFFER,
    G_DF_OPAQUE,
    G_DF_EXCLUDED,
    G_DF_FIXED_ARRAY,
    G_DF_DYNAMIC_ARRAY,
    G_DF_NULL_TERM_PTR_ARRAY,
    G_DF_POINTER_TO_TYPE,
    G_DF_STRUCT,
    G_DF_CUSTOM,
    G_DATA_FORMAT_COUNT
};
static_assert(G_DATA_FORMAT_COUNT == 25, "data formats");

enum G_DATA_UNIT
{
    G_DU_NONE,
    G_DU_METERS,
    G_DU_STAT_MILES,
    G_DU_NAUT_MILES,
    G_DU_KM,
    G_DU_INCH,
    G_DU_FEET,
    G_DU_FATHOMS,
    G_DU_MPS,
    G_DU_KNOTS,
    G_DU_MPH,
    G_DU_KPH,
    G_DU_SECONDS,
    G_DU_MINUTES,
    G_DU_HOURS,
    G_DU_DAYS,
    G_DU_HECTOPASCALS,
    G_DU_MILLIBAR,
    G_DU_INCHESHG,
    G_DU_MMHG,
    G_DU_M3,
    G_DU_LITERS,
    G_DU_USGALLONS,
    G_DU_UKGALLONS,
    G_DU_VOLTS,
    G_DU_AMPERES,
    G_DU_MILLIAMPERES,
    G_DU_CELSIUS,
    G_DU_FAHRENHEIT,
    G_DU_DEG_TRUE,
    G_DU_DEG_PER_MINUTE,
    G_DU_DEG_LATITUDE,
    G_DU_DEG_LONGITUDE,
    G_DATA_UNIT_COUNT
};
static_assert(G_DATA_UNIT_COUNT == 33, "data units");

enum ALIGN_TYPE
{
    ALIGN_MEMORY = 0,
    ALIGN_STRUCT = 1
};

struct G_DATA_TYPE;
struct GXML_WRITER; // opaque
struct GXML_READER; // opaque

// Writes the value's form at *ppvSerialized, in *pnRemaining bytes of room; the bytes
// written.
typedef int (*DATA_SERIALIZE_FP)(void* pvStruct, void** ppvSerialized, int* pnRemaining, int* pnSize,
                                 const G_DATA_TYPE* pDataType);
// Reads a form of *pnRemaining bytes at pvSerialized into a value at *ppvStruct.
typedef int (*DATA_DESERIALIZE_FP)(void** ppvStruct, void* pvSerialized, int* pnRemaining, int* pnSize,
                                   const G_DATA_TYPE* pDataType);
// The bytes the value's form needs.
typedef int (*DATA_LENGTH_FP)(void* pvStruct, const G_DATA_TYPE* pDataType);
typedef int (*DATA_DEALLOCATE_FP)(void* pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE* pDataType);
typedef int (*DATA_ALIGNMENT_FP)(ALIGN_TYPE eAlignType, const G_DATA_TYPE* pDataType);
typedef int (*DATA_XML_WRITE_FP)(void* pvStruct, GXML_WRITER* pWriter, const char* pcName,
                                 const G_DATA_TYPE* pDataType);
typedef int (*DATA_XML_READ_FP)(void** ppvStruct, GXML_READER* pReader, const G_DATA_TYPE* pDataType);
typedef int (*DATA_VERSION_CONVERT_FP)(void* pvFrom, void* pvTo, const G_DATA_TYPE* pFromType,
                                       const G_DATA_TYPE* pToType);

struct G_DATA_TYPE
{
    const char* pTypeId;
    G_DATA_FORMAT eDataFormat;
    G_DATA_UNIT eDataUnit;
    int nVersion;
    const G_DATA_TYPE* pPreviousVersionType;
    DATA_VERSION_CONVERT_FP pfVersionConvert;
    int nSizeofType;
    int nAlignment;
    DATA_SERIALIZE_FP pfSerialize;
    DATA_DESERIALIZE_FP pfDeserialize;
    DATA_LENGTH_FP pfLength;
    DATA_DEALLOCATE_FP pfDeallocate;
    DATA_ALIGNMENT_FP pfAlignment;
    DATA_XML_WRITE_FP pfXmlWrite;
    DATA_XML_READ_FP pfXmlRead;
    const char** pcXmlNames;
    const G_DATA_TYPE** DataTypes; // member types; for the envelope, [0] is the payload type
};

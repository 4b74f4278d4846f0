/*
 * Fixes the numbers that callers pass through GlApi as plain unsigned arguments. FixedFunctionGl
 * hands them to GL unchanged, so a wrong value here compiles and shows up only as a GL error or a
 * wrong picture. The same number can mean different things in different arguments, so a constant
 * is right only in the kind of parameter it was made for.
 */
#pragma once
// The GL enumerants the animator's logic names, with their GL values, so the
// logic compiles and is tested without the GL headers.
namespace kv::animator {

// Clear masks are single bits joined with |: colour and depth together give 0x4000 | 0x0100 =
// 0x4100.
inline constexpr unsigned kGlColorBufferBit = 0x4000;
inline constexpr unsigned kGlDepthBufferBit = 0x0100;
inline constexpr unsigned kGlProjection = 0x1701;
inline constexpr unsigned kGlModelview = 0x1700;
inline constexpr unsigned kGlLighting = 0x0B50;
inline constexpr unsigned kGlDepthTest = 0x0B71;
inline constexpr unsigned kGlCullFace = 0x0B44;
inline constexpr unsigned kGlBlend = 0x0BE2;
inline constexpr unsigned kGlTexture1d = 0x0DE0;
inline constexpr unsigned kGlTexture2d = 0x0DE1;
// Shares 0x4000 with kGlColorBufferBit without conflict, since one names a light and the other is
// a bit in a mask. Further lights follow on by number: light 2 is kGlLight0 + 2 = 0x4002.
inline constexpr unsigned kGlLight0 = 0x4000;
inline constexpr unsigned kGlAmbient = 0x1200;
inline constexpr unsigned kGlDiffuse = 0x1201;
inline constexpr unsigned kGlSpecular = 0x1202;
// GL transforms a light's position by the modelview matrix of the moment it is set, so the order
// of matrix and light calls matters.
inline constexpr unsigned kGlPosition = 0x1203;
inline constexpr unsigned kGlSpotDirection = 0x1204;
inline constexpr unsigned kGlConstantAttenuation = 0x1207;
inline constexpr unsigned kGlLinearAttenuation = 0x1208;
inline constexpr unsigned kGlQuadraticAttenuation = 0x1209;
inline constexpr unsigned kGlLightModelTwoSide = 0x0B52;
inline constexpr unsigned kGlSrcAlpha = 0x0302;
inline constexpr unsigned kGlOneMinusSrcAlpha = 0x0303;
inline constexpr unsigned kGlQuads = 0x0007;
inline constexpr unsigned kGlBgr = 0x80E0;
inline constexpr unsigned kGlBgra = 0x80E1;
inline constexpr unsigned kGlAlpha = 0x1906;
inline constexpr unsigned kGlRgb5 = 0x8050;
inline constexpr unsigned kGlRgb8 = 0x8051;
inline constexpr unsigned kGlRgba4 = 0x8056;
inline constexpr unsigned kGlRgba8 = 0x8058;
inline constexpr unsigned kGlAlpha8 = 0x803C;
inline constexpr unsigned kGlNearest = 0x2600;
inline constexpr unsigned kGlLinear = 0x2601;
// The four mipmap filters suit minification only; GL refuses them for kGlTextureMagFilter.
inline constexpr unsigned kGlNearestMipmapNearest = 0x2700;
inline constexpr unsigned kGlLinearMipmapNearest = 0x2701;
inline constexpr unsigned kGlNearestMipmapLinear = 0x2702;
inline constexpr unsigned kGlLinearMipmapLinear = 0x2703;
inline constexpr unsigned kGlRepeat = 0x2901;
inline constexpr unsigned kGlClampToEdge = 0x812F;
// A PushAttrib mask bit, not a capability for Enable.
inline constexpr unsigned kGlEnableBit = 0x2000;
inline constexpr unsigned kGlColorMaterial = 0x0B57;
inline constexpr unsigned kGlFrontAndBack = 0x0408;
inline constexpr unsigned kGlAmbientAndDiffuse = 0x1602;
inline constexpr unsigned kGlShininess = 0x1601;
inline constexpr unsigned kGlEmission = 0x1600;
inline constexpr unsigned kGlOne = 0x0001;
inline constexpr unsigned kGlTriangles = 0x0004;
inline constexpr unsigned kGlTriangleFan = 0x0006;
inline constexpr unsigned kGlQuadStrip = 0x0008;
inline constexpr unsigned kGlTexture = 0x1702;
inline constexpr unsigned kGlLightingBit = 0x0040;
inline constexpr unsigned kGlModelviewMatrix = 0x0BA6;
inline constexpr unsigned kGlProjectionMatrix = 0x0BA7;
inline constexpr unsigned kGlViewport = 0x0BA2;
inline constexpr unsigned kGlDepthRange = 0x0B70;
inline constexpr unsigned kGlOneMinusSrcColor = 0x0301;
inline constexpr unsigned kGlMaxTextureSize = 0x0D33;
// Asked of one texture level through GetTexLevelParameteri, not through GetIntegerv.
inline constexpr unsigned kGlTextureWidth = 0x1000;
inline constexpr unsigned kGlTextureHeight = 0x1001;
inline constexpr unsigned kGlLuminance = 0x1909;
inline constexpr unsigned kGlUnsignedByte = 0x1401;
inline constexpr unsigned kGlTextureMinFilter = 0x2801;
inline constexpr unsigned kGlTextureMagFilter = 0x2800;
inline constexpr unsigned kGlTextureWrapS = 0x2802;
inline constexpr unsigned kGlTextureWrapT = 0x2803;

}  // namespace kv::animator

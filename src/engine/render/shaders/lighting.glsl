// What every lit surface shares: the sun's shadow from the depth map (four filtered look-ups on
// a rotated grid, each comparing four texels: an edge softened over a few texels, without the
// stair steps a single look-up leaves along a slanted edge, at four fetches), faded out towards
// the map's edge, and distance fog into the horizon (left out, with UNFOGGED, by what lies wholly
// nearer than the fog). Included by the shaders that light.
#ifdef SHADOWED
uniform highp sampler2DShadow u_shadowMap;
uniform float u_depthBias;
float SunShadow(vec3 p) {
    vec2 edge = min(p.xy, 1.0 - p.xy);
    if (min(edge.x, edge.y) <= 0.0 || p.z >= 1.0) return 1.0;
    p.z -= u_depthBias;
    vec2 texel = 1.0 / vec2(textureSize(u_shadowMap, 0));
    float s = 0.25 * (texture(u_shadowMap, vec3(p.xy + vec2(-0.6, -1.4) * texel, p.z)) +
                      texture(u_shadowMap, vec3(p.xy + vec2(1.4, -0.6) * texel, p.z)) +
                      texture(u_shadowMap, vec3(p.xy + vec2(-1.4, 0.6) * texel, p.z)) +
                      texture(u_shadowMap, vec3(p.xy + vec2(0.6, 1.4) * texel, p.z)));
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s, fade);
}
#endif
#ifdef UNFOGGED
// Drawn wholly nearer than the fog starts: the fog would add nothing.
vec3 Fogged(vec3 c, vec3 world) {
    return c;
}
#else
uniform vec3 u_cameraPosition;
uniform bool u_fogOn;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
vec3 Fogged(vec3 c, vec3 world) {
    if (!u_fogOn) return c;
    float f = clamp((distance(world, u_cameraPosition) - u_fog.x) * u_fog.y, 0.0, 1.0);
    return mix(c, u_fogColor, f);
}
#endif

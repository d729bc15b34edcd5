// What every lit surface shares: the sun's shadow from the depth map (one filtered look-up that
// compares four texels: soft edges at a phone's cost), faded out towards the map's edge, and
// distance fog into the horizon. Included by the shaders that light.
#ifdef SHADOWED
uniform highp sampler2DShadow u_shadowMap;
uniform float u_depthBias;
float SunShadow(vec3 p) {
    vec2 edge = min(p.xy, 1.0 - p.xy);
    if (min(edge.x, edge.y) <= 0.0 || p.z >= 1.0) return 1.0;
    p.z -= u_depthBias;
    float s = texture(u_shadowMap, p);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, s, fade);
}
#endif
uniform vec3 u_cameraPosition;
uniform bool u_fogOn;
uniform vec3 u_fogColor;
uniform vec2 u_fog;
vec3 Fogged(vec3 c, vec3 world) {
    if (!u_fogOn) return c;
    float f = clamp((distance(world, u_cameraPosition) - u_fog.x) * u_fog.y, 0.0, 1.0);
    return mix(c, u_fogColor, f);
}

#version 300 es
// The sea: a square under the camera reaching into the fog, its colour rolling in slow waves.
// It takes no shadows: far below the track they would only cost a phone time.
uniform mat4 u_viewProjection;
uniform vec3 u_waterCenter;
uniform float u_waterHalfSize;
out vec3 v_world;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    vec3 world = u_waterCenter + vec3(corner.x, 0.0, corner.y) * u_waterHalfSize;
    v_world = world;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}

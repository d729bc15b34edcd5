#version 300 es
// One triangle over the whole screen at the far plane: only what nothing else covers is sky.
// The point on the far plane behind each corner is worked out here: it runs linearly across the
// screen, so each pixel only divides and normalises.
uniform mat4 u_inverseViewProjection;
out vec4 v_far;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_far = u_inverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
